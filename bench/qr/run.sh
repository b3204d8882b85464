#!/usr/bin/env bash
# Styled QR rendering against python-qrcode (plain and styled) and segno, same data and sizes, and
# the scan verdict of a styled code. Every party times each call over about two seconds and
# reports the median call; ratios are ours / peer. Wall-clock and CPU medians are both shown: on a
# busy machine the CPU figures compare better.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
BIN="${LINEWRIGHT_BENCH_BIN:?set LINEWRIGHT_BENCH_BIN to the bin folder of the benchmark build}"
# Debian's python3 carries python3-qrcode, python3-pil and python3-segno.
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
work="$(mktemp -d /tmp/bench_qr.XXXXXX)"
trap 'rm -rf "$work"' EXIT
run_ours() {
  LINEWRIGHT_QR_BENCH_LOGO="$work/logo.png" "$BIN/bench_qr" \
    --benchmark_out="$1" --benchmark_out_format=json >"$work/bench.log" 2>&1 || { cat "$work/bench.log"; exit 1; }
}
run_ours "$work/ours.json"
peer="$("$PY" peer_qr.py "$work/logo.png")"
"$PY" - "$work/ours.json" "$peer" <<'PY'
import json, statistics, sys

def medians(path):
    data = json.load(open(path))
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit(f"{b['name']}: {b.get('error_message')}")
        runs[b["run_name"].split("/")[0]] = {"real": b["median_real_ms"], "cpu": b["median_cpu_ms"]}
    return data, runs

data, ours = medians(sys.argv[1])
peer = json.loads(sys.argv[2])
load = data.get("context", {}).get("load_avg", [])
if load:
    print(f"load average during our run: {load[0]:.1f} on {data['context'].get('num_cpus', '?')} CPUs")

def line(label, t):
    return f"{label:<42} real {t['real']:8.3f} ms   cpu {t['cpu']:8.3f} ms"

def ratio(label, theirs, mine):
    return (f"    {label:<38} real {theirs['real']:8.3f} ms   cpu {theirs['cpu']:8.3f} ms   "
            f"ours / peer {mine['real'] / theirs['real']:6.3f} (real), {mine['cpu'] / theirs['cpu']:6.3f} (cpu)")

plain, styled = ours["BM_Preview200Square"], ours["BM_Styled500RoundedGradientLogo"]
print("medians of single calls")
print(line("size 200, level M, square (goal <= 2 ms)", plain))
print(ratio("python-qrcode plain image", peer["qrcode_plain_200_M"], plain))
print(ratio("segno plain PNG", peer["segno_200_M"], plain))
print(line("size 500, H, rounded, gradient, logo 0.25", styled) + "   (goal <= 10 ms)")
print(ratio("python-qrcode styled (goal <= 0.1)", peer["qrcode_styled_500_H"], styled))
print(ratio("segno plain PNG", peer["segno_500_H"], styled))
verdict, drawing = ours["BM_Verdict500StyledLogoH"], ours["BM_Verdict500StyledLogoHDrawingOnly"]
share = lambda k: max(0.0, verdict[k] - drawing[k]) / verdict[k] * 100
print(line("scan verdict of that code", verdict) + "   (goal <= 15 ms)")
print(f"    reading with zxing-cpp: {share('real'):.0f}% of the real time, {share('cpu'):.0f}% of the CPU time "
      f"(drawing alone: real {drawing['real']:.3f} ms, cpu {drawing['cpu']:.3f} ms)")
PY
