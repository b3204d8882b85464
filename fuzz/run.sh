#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (FUZZ_SECONDS, default 60) from its seed corpus.
# A crash, a leak or an input that runs longer than 10 s fails the run; findings stay in $FUZZ_OUT.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BIN="${LINEWRIGHT_FUZZ_BIN:-$PWD/build-fuzz/bin}"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
OUT="${FUZZ_OUT:-$(mktemp -d /tmp/linewright-fuzz.XXXXXX)}"
status=0
found=0
for target in "$BIN"/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name="$(basename "$target")"
  seeds="fuzz/corpus/${name#fuzz_}"
  work="$OUT/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/corpus/"
  dict=()
  [ -f "fuzz/${name#fuzz_}.dict" ] && dict=(-dict="fuzz/${name#fuzz_}.dict")
  echo "== $name for ${SECONDS_PER_TARGET}s"
  if "$target" "$work/corpus" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
      -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$work/artifacts/" -print_final_stats=1 \
      >"$work/log.txt" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$work/log.txt" || true
    echo "$name: no crash, no hang"
  else
    status=1
    tail -n 40 "$work/log.txt"
    echo "$name: FAILED, see $work"
  fi
done
if [ "$found" = 0 ]; then
  echo "No fuzz targets in $BIN; build them with: cmake --preset fuzz && cmake --build build-fuzz" >&2
  exit 1
fi
exit $status
