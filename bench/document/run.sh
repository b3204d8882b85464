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
ours = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
peer = json.loads(sys.argv[2])
def ms(name):
    b = ours[name]
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
    return b["real_time"] * scale
save, open_ = ms("BM_SaveTemplate10MBImage"), ms("BM_OpenTemplate10MBImage")
held = ours["BM_HistoryMemory50Snapshots10MBImage"]["held_MB"]
print(f"save template (10 MB image): {save:7.1f} ms   python json+base64 {peer['save_ms']:7.1f} ms   ratio {save / peer['save_ms']:.2f}  (goal <= 150 ms)")
print(f"open template (10 MB image): {open_:7.1f} ms   python json+base64 {peer['open_ms']:7.1f} ms   ratio {open_ / peer['open_ms']:.2f}  (goal <= 150 ms)")
print(f"50 history snapshots of a page with a 10 MB image hold {held:.3f} MB beyond the page (goal <= 12 MB)")
PY
rm -f "$out"
