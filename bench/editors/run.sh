#!/usr/bin/env bash
# The editors: a keystroke in the QR data field to the new preview on screen, debounce excluded,
# for a 500-pixel code with a logo and a gradient (goals: median <= 25 ms, longest interface
# stall <= 8 ms), and the font list opened with all 57 faces drawn (goal: median <= 50 ms).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
QT_QPA_PLATFORM=offscreen "$bin/bench_editors"
