#!/usr/bin/env bash
# Bounds on hostile template files and payloads: time, processor time and peak memory of
# linewright-cli per case (goal: at most 10 s and 1 GiB each), and the outcome of each case again
# under a 1 GiB address-space limit (an allocation failure must give "not enough memory", exit 1).
# The files (about 1.4 GB) are made by hostile_files.py on every run and deleted afterwards;
# HOSTILE_SMALL=1 makes them a tenth of the size. LINEWRIGHT_BEFORE_CLI, when set, is measured
# first on the same files (for example an earlier build, to show a change).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BIN="${LINEWRIGHT_BENCH_BIN:?set LINEWRIGHT_BENCH_BIN to the bin folder of the benchmark build}"
work="$(mktemp -d /tmp/bench_hostile.XXXXXX)"
trap 'rm -rf "$work"' EXIT
full=--full
[ "${HOSTILE_SMALL:-0}" = 1 ] && full=
python3 "$here/hostile_files.py" "$work/files" $full >"$work/cases.tsv"
if [ -n "${LINEWRIGHT_BEFORE_CLI:-}" ]; then
  python3 "$here/measure.py" "$LINEWRIGHT_BEFORE_CLI" "$work/cases.tsv" --label before --timeout 180
fi
python3 "$here/measure.py" "$BIN/linewright-cli" "$work/cases.tsv" --label "this build" --timeout 180
