#!/usr/bin/env bash
# Splash frame time and CPU, and process start to first splash frame beside a minimal Qt window.
# These need the interface: build them with
#   cmake --preset default -DLINEWRIGHT_BUILD_BENCH=ON
#   cmake --build build --target bench_startup_splash minimal_window startup_demo
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_STARTUP_BENCH_BIN:-build/bin}"
for program in bench_startup_splash minimal_window startup_demo; do
  if [ ! -x "$bin/$program" ]; then
    echo "startup benchmarks skipped: $bin/$program is not built (see bench/startup/run.sh)"
    exit 0
  fi
done
display=(xvfb-run -a -s "-screen 0 1600x1000x24")
QT_QPA_PLATFORM=offscreen "$bin/bench_startup_splash"
"${display[@]}" "$bin/bench_startup_splash" | tail -n 1
"${display[@]}" /usr/bin/python3 bench/startup/first_frame.py "$bin" 15
