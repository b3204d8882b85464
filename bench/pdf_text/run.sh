#!/usr/bin/env bash
# Text benchmarks, each ours against a peer measured in the same run (medians):
#  1. 30 text elements in 6 embedded families (Latin) against reportlab drawing the same page
#     from the same TrueType files. Goals: at most 30 ms and 200 KB; no larger than reportlab's
#     file; at most a third of its time; no slower than before shaping came in (1.1 x the figure
#     recorded below, measured with the build before on the same machine).
#  2. Shaping one text element of 40 characters (Latin, Arabic, Japanese). Goal: Latin <= 50 us.
#  3. A page of 500 CJK characters. Goal: <= 400 KB.
#  4. The scripts page (ten languages' sentences and 20 Latin lines, six families) rendered by
#     linewright-cli against WeasyPrint given the same page as HTML, both whole processes from
#     files to a PDF file. Goals: time <= 0.1 x WeasyPrint's, file no larger than WeasyPrint's.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bindir="${LINEWRIGHT_BENCH_BIN:-$root/build-bench/bin}"
bin="$bindir/bench_pdf_text"
cli="$bindir/linewright-cli"
fonts="$root/resources/fonts"
py=/usr/bin/python3
[ -x "$py" ] || py=python3
# The text page's median wall time before shaping came in, in ms, for the 1.1 x goal: measure it
# with the build before on the same machine and pass it in; without it the goal is not checked.
before_ms="${LINEWRIGHT_TEXT_PAGE_BEFORE_MS:-0}"

[ -x "$bin" ] || { echo "pdf_text: $bin is not built (cmake --preset bench && cmake --build build-bench)" >&2; exit 1; }
[ -f "$fonts/Noto-Sans-JP-400-normal.ttf" ] || { echo "pdf_text: font set missing, run scripts/fetch-fonts.sh" >&2; exit 1; }
command -v weasyprint >/dev/null || { echo "pdf_text: weasyprint missing, run scripts/setup.sh --bench" >&2; exit 1; }

ours="$("$bin" --benchmark_format=json --benchmark_report_aggregates_only=true 2>/dev/null)"
peer="$("$py" "$here/reportlab_peer.py" "$fonts" 30)"
scripts="$("$py" "$here/scripts_peer.py" "$cli" "$fonts" 7)"

"$py" - "$ours" "$peer" "$scripts" "$before_ms" <<'PY'
import json, sys
runs = json.loads(sys.argv[1])["benchmarks"]
def median(name):
    return next(b for b in runs if b.get("aggregate_name") == "median" and b["run_name"].startswith(name))
page = median("BM_TextPage30Elements6Families")
peer = json.loads(sys.argv[2])
scripts = json.loads(sys.argv[3])
before = float(sys.argv[4])
ms, cpu, size = page["real_time"], page["cpu_time"], int(page["file_bytes"])
rl_ms, rl_cpu, rl_size = peer["ms"], peer["cpu_ms"], peer["bytes"]
shape = {k: median("BM_Shape" + k)["real_time"] for k in ("Latin40", "Arabic40", "Japanese40")}
cjk = int(median("BM_CjkPage500")["file_bytes"])
checks = [
    ("build time <= 30 ms", ms <= 30),
    ("file size <= 200 KB", size <= 200 * 1024),
    ("file no larger than reportlab's", size <= rl_size),
    # Both builds are single-threaded; on a busy machine wall time is mostly waiting for a core,
    # so the speed ratio is taken on processor time (equal to wall time on an idle machine).
    ("time at most a third of reportlab's (processor time)", cpu * 3 <= rl_cpu),
    ("shaping a Latin element of 40 characters <= 50 us", shape["Latin40"] <= 50),
    ("500 CJK characters in <= 400 KB", cjk <= 400 * 1024),
    ("scripts page: time <= 0.1 x WeasyPrint's", scripts["ours_ms"] <= 0.1 * scripts["peer_ms"]),
    ("scripts page: file no larger than WeasyPrint's", scripts["ours_bytes"] <= scripts["peer_bytes"]),
]
if before > 0:
    checks.append(("text page no slower than before shaping (<= 1.1 x %.2f ms)" % before, ms <= 1.1 * before))
print("30 text elements, 6 embedded families, warm font cache (medians of 30 single builds each)")
print(f"  linewright  {ms:8.2f} ms wall  {cpu:8.2f} ms cpu  {size:8d} bytes")
print(f"  reportlab   {rl_ms:8.2f} ms wall  {rl_cpu:8.2f} ms cpu  {rl_size:8d} bytes")
print(f"  ratio       {ms / rl_ms:8.3f} wall     {cpu / rl_cpu:8.3f} cpu     {size / rl_size:8.3f} size (ours / reportlab)")
print("Shaping one element of 40 characters (median): " +
      ", ".join(f"{k[:-2]} {v:.1f} us" for k, v in shape.items()))
print(f"A page of 500 CJK characters: {cjk} bytes")
print("Scripts page, whole processes from files to a PDF file (medians)")
print(f"  linewright-cli {scripts['ours_ms']:8.1f} ms  {scripts['ours_bytes']:8d} bytes")
print(f"  weasyprint     {scripts['peer_ms']:8.1f} ms  {scripts['peer_bytes']:8d} bytes")
print(f"  ratio          {scripts['ours_ms'] / scripts['peer_ms']:8.3f}     "
      f"{scripts['ours_bytes'] / scripts['peer_bytes']:8.3f} size (ours / WeasyPrint)")
failed = False
for name, ok in checks:
    print(f"  {'ok  ' if ok else 'FAIL'} {name}")
    failed = failed or not ok
sys.exit(1 if failed else 0)
PY
