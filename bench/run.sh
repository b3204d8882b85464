#!/usr/bin/env bash
# Runs every area's benchmark script (bench/<area>/run.sh) against the optimised build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export LINEWRIGHT_BENCH_BIN="${LINEWRIGHT_BENCH_BIN:-$PWD/build-bench/bin}"
status=0
for script in bench/*/run.sh; do
  [ -e "$script" ] || continue
  echo "== ${script%/run.sh}"
  bash "$script" || status=1
done
exit $status
