#!/usr/bin/env bash
# Dot grid and squared grid pages: the in-process benchmarks, then the comparison with reportlab.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
"$bin/bench_rulings" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
LINEWRIGHT_BENCH_BIN="$bin" /usr/bin/python3 bench/rulings/compare.py
