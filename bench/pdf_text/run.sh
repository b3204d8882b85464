#!/usr/bin/env bash
# Text page benchmark: our build of 30 text elements in 6 embedded families against reportlab
# drawing the same page from the same TrueType files, measured in the same run.
# Goals: at most 30 ms and 200 KB; no larger than reportlab's file; at most a third of its time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bin="${LINEWRIGHT_BENCH_BIN:-$root/build-bench/bin}/bench_pdf_text"
fonts="$root/resources/fonts"
py=/usr/bin/python3
[ -x "$py" ] || py=python3

[ -x "$bin" ] || { echo "pdf_text: $bin is not built (cmake --preset bench && cmake --build build-bench)" >&2; exit 1; }
[ -f "$fonts/Open-Sans-400-normal.ttf" ] || { echo "pdf_text: font set missing, run scripts/fetch-fonts.sh" >&2; exit 1; }

ours="$("$bin" --benchmark_format=json --benchmark_report_aggregates_only=true 2>/dev/null)"
peer="$("$py" "$here/reportlab_peer.py" "$fonts" 30)"

"$py" - "$ours" "$peer" <<'PY'
import json, sys
runs = json.loads(sys.argv[1])["benchmarks"]
ours = next(b for b in runs if b.get("aggregate_name") == "median")
peer = json.loads(sys.argv[2])
ms, cpu, size = ours["real_time"], ours["cpu_time"], int(ours["file_bytes"])
rl_ms, rl_cpu, rl_size = peer["ms"], peer["cpu_ms"], peer["bytes"]
# Both builds are single-threaded; on a busy machine wall time is mostly waiting for a core,
# so the speed ratio is taken on processor time (equal to wall time on an idle machine).
checks = [
    ("build time <= 30 ms", ms <= 30),
    ("file size <= 200 KB", size <= 200 * 1024),
    ("file no larger than reportlab's", size <= rl_size),
    ("time at most a third of reportlab's (processor time)", cpu * 3 <= rl_cpu),
]
print("30 text elements, 6 embedded families, warm font cache (medians of 30 single builds each)")
print(f"  linewright  {ms:8.2f} ms wall  {cpu:8.2f} ms cpu  {size:8d} bytes")
print(f"  reportlab   {rl_ms:8.2f} ms wall  {rl_cpu:8.2f} ms cpu  {rl_size:8d} bytes")
print(f"  ratio       {ms / rl_ms:8.3f} wall     {cpu / rl_cpu:8.3f} cpu     {size / rl_size:8.3f} size (ours / reportlab)")
failed = False
for name, ok in checks:
    print(f"  {'ok  ' if ok else 'FAIL'} {name}")
    failed = failed or not ok
sys.exit(1 if failed else 0)
PY
