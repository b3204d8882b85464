#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (FUZZ_SECONDS each, default 60), FUZZ_JOBS at
# once (default 2), from its seed corpus: the generated seeds (linewright_fuzz_seeds) plus the
# hand-written ones in fuzz/corpus/<target>. A crash, a sanitizer report, a leak, an input that
# runs longer than 10 s, a resident size above 1 GiB or one allocation above 1 GiB fails the run;
# findings stay in $FUZZ_OUT.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
BIN="${LINEWRIGHT_FUZZ_BIN:-$PWD/build-fuzz/bin}"
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
JOBS="${FUZZ_JOBS:-2}"
OUT="${FUZZ_OUT:-$(mktemp -d /tmp/linewright-fuzz.XXXXXX)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
symbolizer=/usr/lib/llvm-16/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$symbolizer}"

targets=()
for target in "$BIN"/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
if [ "${#targets[@]}" = 0 ]; then
  echo "No fuzz targets in $BIN; build them with: cmake --preset fuzz && cmake --build build-fuzz --target linewright_fuzzers" >&2
  exit 1
fi

seeds="$OUT/generated-seeds"
if [ -x "$BIN/linewright_fuzz_seeds" ]; then
  ASAN_OPTIONS=detect_leaks=0 "$BIN/linewright_fuzz_seeds" "$seeds" "$PWD/resources/fonts"
fi

# run_one TARGET: fuzzes one target into $OUT/<name>; its exit status is the fuzzer's.
run_one() {
  local target="$1" name work dict=()
  name="$(basename "$target")"
  work="$OUT/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  for dir in "$seeds/${name#fuzz_}" "fuzz/corpus/${name#fuzz_}"; do
    [ -d "$dir" ] && cp -r "$dir"/. "$work/corpus/"
  done
  [ -f "fuzz/${name#fuzz_}.dict" ] && dict=(-dict="fuzz/${name#fuzz_}.dict")
  "$target" "$work/corpus" "${dict[@]}" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 \
    -rss_limit_mb=1024 -malloc_limit_mb=1024 -max_len=65536 -artifact_prefix="$work/artifacts/" \
    -print_final_stats=1 >"$work/log.txt" 2>&1
}

# report TARGET STATUS: one summary line, or the end of the log when it failed.
report() {
  local name work runs
  name="$(basename "$1")"
  work="$OUT/$name"
  if [ "$2" = 0 ]; then
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt")"
    echo "$name: ${runs:-?} inputs in ${SECONDS_PER_TARGET}s, no crash, no hang"
  else
    tail -n 40 "$work/log.txt"
    echo "$name: FAILED, see $work"
  fi
}

echo "== ${#targets[@]} fuzz targets, ${SECONDS_PER_TARGET}s each, $JOBS at once; logs in $OUT"
status=0
pids=()
names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do sleep 1; done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  rc=0
  wait "${pids[$i]}" || rc=$?
  [ "$rc" = 0 ] || status=1
  report "${names[$i]}" "$rc"
done
exit $status
