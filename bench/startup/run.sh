#!/usr/bin/env bash
# The command-line tool's whole-process time for a page of lines (cli_startup.sh), then splash
# frame time and CPU, and process start to first splash frame beside a minimal Qt window.
# The benchmark build (make bench, preset "bench") includes the window program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
LINEWRIGHT_BENCH_BIN="$bin" bash bench/startup/cli_startup.sh
for program in bench_startup_splash minimal_window linewright; do
  if [ ! -x "$bin/$program" ]; then
    echo "startup benchmarks skipped: $bin/$program is not built (see bench/startup/run.sh)"
    exit 0
  fi
done
display=(xvfb-run -a -s "-screen 0 1600x1000x24")
QT_QPA_PLATFORM=offscreen "$bin/bench_startup_splash"
"${display[@]}" "$bin/bench_startup_splash" | tail -n 1
"${display[@]}" /usr/bin/python3 bench/startup/first_frame.py "$bin" 15
