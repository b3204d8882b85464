#!/usr/bin/env bash
# Whole-process time of `linewright-cli invoke generate_pdf` for a page of ruled lines, written to
# standard output (--out -) and to a file (--out FILE, which adds the atomic replace's fsync), in
# alternating runs beside /bin/true as the floor of starting any process; then the shared
# libraries the program loads. The goal for the lines page is at most 15 ms.
#
#   bench/startup/cli_startup.sh [RUNS]     (default 30 runs of each)
#
# LINEWRIGHT_BENCH_BIN: the folder of the program (default build-bench/bin, else build/bin).
# LINEWRIGHT_BEFORE_CLI=path: also time another build of linewright-cli in the same rounds.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bin="${LINEWRIGHT_BENCH_BIN:-}"
if [ -z "$bin" ]; then
  bin=build-bench/bin
  [ -x "$bin/linewright-cli" ] || bin=build/bin
fi
cli="$bin/linewright-cli"
[ -x "$cli" ] || { echo "cli startup benchmark skipped: $cli is not built"; exit 0; }
runs="${1:-30}"
[[ "$runs" =~ ^[1-9][0-9]{0,3}$ ]] || { echo "RUNS must be a whole number from 1 to 9999" >&2; exit 2; }

/usr/bin/python3 - "$cli" "$runs" "${LINEWRIGHT_BEFORE_CLI:-}" <<'PY'
import os
import statistics
import subprocess
import sys
import tempfile
import time

cli, runs, before = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines_page = b'{"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}}'
env = dict(os.environ, LINEWRIGHT_LOG="warn")


def timed(cmd, stdin=None):
    start = time.perf_counter()
    subprocess.run(cmd, input=stdin, check=True, env=env, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


with tempfile.TemporaryDirectory() as tmp:
    out_file = os.path.join(tmp, "lines.pdf")
    parties = [("/bin/true (the floor)", ["/bin/true"], None)]
    for label, program in [("this build", cli)] + ([("before", before)] if before else []):
        invoke = [program, "invoke", "generate_pdf", "--out"]
        parties.append((f"{label}, --out -", invoke + ["-"], lines_page))
        parties.append((f"{label}, --out FILE", invoke + [out_file], lines_page))
    times = {label: [] for label, _, _ in parties}
    for label, cmd, stdin in parties:  # warm-up
        timed(cmd, stdin)
    for _ in range(runs):
        for label, cmd, stdin in parties:
            times[label].append(timed(cmd, stdin))
    print(f"whole processes, {runs} alternating runs of each: median (min - max) ms")
    for label, _, _ in parties:
        t = times[label]
        print(f"  {label:<28} {statistics.median(t):6.1f}  ({min(t):.1f} - {max(t):.1f})")
    ours = statistics.median(times["this build, --out -"])
    print(f"goal for the lines page, at most 15 ms (--out -): {'met' if ours <= 15 else 'NOT met'}")
    print("--out FILE writes a temporary file, flushes it to the disk and renames it over the target;")
    print("the flush is the difference to --out - and depends on the disk, not on the program.")
PY

libraries=$(ldd "$cli" | awk '{print $1}' | grep -v '^linux-vdso' | sed 's|.*/||' | sort)
echo "shared libraries loaded at start: $(echo "$libraries" | wc -l)"
echo "$libraries" | tr '\n' ' '
echo
if echo "$libraries" | grep -qE '^lib(Qt6|icu|X|xcb|GL|EGL|dbus|fontconfig)'; then
  echo "linewright-cli links Qt or display libraries:"
  echo "$libraries" | grep -E '^lib(Qt6|icu|X|xcb|GL|EGL|dbus|fontconfig)'
  exit 1
fi
