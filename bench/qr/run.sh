#!/usr/bin/env bash
# Styled QR rendering against python-qrcode (plain and styled) and segno, same data and sizes.
# Wall-clock and CPU medians are both shown: on a busy machine the CPU figures compare better.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
BIN="${LINEWRIGHT_BENCH_BIN:?set LINEWRIGHT_BENCH_BIN to the bin folder of the benchmark build}"
# Debian's python3 carries python3-qrcode, python3-pil and python3-segno.
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
work="$(mktemp -d /tmp/bench_qr.XXXXXX)"
trap 'rm -rf "$work"' EXIT
run_ours() {
  LINEWRIGHT_QR_BENCH_LOGO="$work/logo.png" "$BIN/bench_qr" --benchmark_repetitions=5 \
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
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
        name = b["run_name"].split("/")[0]
        runs.setdefault(name, {"real": [], "cpu": []})
        runs[name]["real"].append(b["real_time"] * scale)
        runs[name]["cpu"].append(b["cpu_time"] * scale)
    return data, {n: {k: statistics.median(v) for k, v in t.items()} for n, t in runs.items()}

data, ours = medians(sys.argv[1])
peer = json.loads(sys.argv[2])
load = data.get("context", {}).get("load_avg", [])
if load:
    print(f"load average during our run: {load[0]:.1f} on {data['context'].get('num_cpus', '?')} CPUs")

def line(label, t):
    return f"{label:<42} real {t['real']:8.3f} ms   cpu {t['cpu']:8.3f} ms"

def ratio(label, theirs, mine):
    return (f"    {label:<38} real {theirs['real']:8.3f} ms   cpu {theirs['cpu']:8.3f} ms   "
            f"ours faster x{theirs['real'] / mine['real']:6.1f} (real), x{theirs['cpu'] / mine['cpu']:6.1f} (cpu)")

plain, styled = ours["BM_Preview200Square"], ours["BM_Styled500RoundedGradientLogo"]
print(line("size 200, level M, square (goal <= 2 ms)", plain))
print(ratio("python-qrcode plain image", peer["qrcode_plain_200_M"], plain))
print(ratio("segno plain PNG", peer["segno_200_M"], plain))
print(line("size 500, H, rounded, gradient, logo 0.25", styled) + "   (goal <= 10 ms)")
print(ratio("python-qrcode styled (goal: x10)", peer["qrcode_styled_500_H"], styled))
print(ratio("segno plain PNG", peer["segno_500_H"], styled))
PY
