#!/usr/bin/env bash
# The page canvas: one full repaint at zoom 4 with 20 elements (goal: median <= 4 ms) and a
# simulated 2-second drag (goals: model updates = frames, no engine calls, worst frame <= 8 ms).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
QT_QPA_PLATFORM=offscreen "$bin/bench_canvas" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
# Resident memory with the letterhead page open (goal <= 150 MB), beside an empty Qt window's.
if [ -x "$bin/minimal_window" ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" bash -c "
    ours=\$('$bin/window_memory' | sed -n 's/^rss-kb //p')
    floor=\$(LINEWRIGHT_BENCH_T0= '$bin/minimal_window' | sed -n 's/^rss-kb //p')
    echo \"resident memory, letterhead page open: window \$((ours / 1024)) MB, empty Qt window \$((floor / 1024)) MB (goal <= 150 MB)\""
fi
