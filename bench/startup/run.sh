#!/usr/bin/env bash
# Splash frame time and CPU, and process start to first splash frame beside a minimal Qt window.
# The benchmark build (make bench, preset "bench") includes the window program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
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
