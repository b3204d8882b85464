#!/usr/bin/env bash
# Lines-only page: in-process build and command, then the whole-process comparison with reportlab.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-build-bench/bin}"
"$bin/bench_engine" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
/usr/bin/python3 bench/engine/compare.py
