#!/usr/bin/env bash
# The page canvas: one full repaint at zoom 4 with 20 elements (goal: median <= 4 ms) and a
# simulated 2-second drag (goals: model updates = frames, no engine calls, worst frame <= 8 ms).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
QT_QPA_PLATFORM=offscreen "$bin/bench_canvas" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
