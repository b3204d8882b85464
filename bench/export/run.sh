#!/usr/bin/env bash
# The way out to PDF on the letterhead page opened as a template file: the window's export from
# the press of Export PDF to the file written (goal: median <= 150 ms and at most 20 % over the
# command-line render of the same file), and the print preview from an edit to the new PDF shown
# (goal: median <= 150 ms). Ratios are ours / peer, medians of alternating repetitions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
out="$(mktemp /tmp/bench_export.XXXXXX.json)"
tmp="$(mktemp -d /tmp/bench_export.XXXXXX)"
trap 'rm -rf "$out" "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen LINEWRIGHT_LOG=warn
"$bin/bench_export" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
# The peer as a whole process too: linewright-cli render of the same template file, 10 runs.
"$bin/bench_export" --cli-template "$tmp"
cli_ms=()
for i in $(seq 10); do
  start=$(date +%s%N)
  "$bin/linewright-cli" render "$tmp/letterhead.json" -o "$tmp/cli.pdf" 2>/dev/null
  cli_ms+=($(( ($(date +%s%N) - start) / 1000 )))
done
python3 - "$out" "${cli_ms[@]}" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def median(name):
    times = [r["real_time"] for r in runs if r["run_name"].startswith(name) and r.get("run_type") == "iteration"]
    return statistics.median(times)
export, cli, preview = median("BM_WindowExport"), median("BM_CliRenderInProcess"), median("BM_PreviewEditShown")
process = statistics.median(float(v) / 1000 for v in sys.argv[2:])
print("letterhead page opened as a template file (medians of 5 x 10 runs, ms)")
print(f"export, press to file written:       {export:7.1f}   cli render in process {cli:7.1f}   ratio {export / cli:.2f}"
      f"   (goals: <= 150 ms {'met' if export <= 150 else 'NOT met'}, <= 1.20 {'met' if export / cli <= 1.2 else 'NOT met'})")
print(f"preview, edit to new PDF shown:      {preview:7.1f}   cli render in process {cli:7.1f}   ratio {preview / cli:.2f}"
      f"   (goal: <= 150 ms {'met' if preview <= 150 else 'NOT met'})")
print(f"linewright-cli render as a process:  {process:7.1f}   (start-up, fonts and template reading included)")
PY
