#!/usr/bin/env bash
# Template save/open with a 10 MB image against Python's json+base64, and the history's memory.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
BIN="${LINEWRIGHT_BENCH_BIN:?set LINEWRIGHT_BENCH_BIN to the bin folder of the benchmark build}"
out="$(mktemp /tmp/bench_document.XXXXXX.json)"
"$BIN/bench_document" --benchmark_out="$out" --benchmark_out_format=json
peer="$(python3 peer_template_file.py)"
python3 - "$out" "$peer" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
peer = json.loads(sys.argv[2])
def ms(name, statistic):
    for b in runs:
        if b["name"].split("/")[0] == name and b.get("aggregate_name", "") == statistic:
            return b["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
    raise KeyError(name)
save, open_ = ms("BM_SaveTemplate10MBImage", "median"), ms("BM_OpenTemplate10MBImage", "median")
held = next(b for b in runs if b["name"].startswith("BM_HistoryMemory50Snapshots10MBImage"))["held_MB"]
print("medians of single whole operations (document to file, file to document)")
for label, o, p in (("save template (10 MB image)", save, peer["save_ms"]), ("open template (10 MB image)", open_, peer["open_ms"])):
    ok = o <= 50 and o <= 0.25 * p
    print(f"{label}: {o:7.1f} ms   python json+base64 {p:7.1f} ms   ours/peer {o / p:.2f}  "
          f"(goals <= 50 ms and <= 0.25: {'met' if ok else 'NOT met'})")
print(f"50 history snapshots of a page with a 10 MB image hold {held:.3f} MB beyond the page (goal <= 12 MB)")
PY
rm -f "$out"
