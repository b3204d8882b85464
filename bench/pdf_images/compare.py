"""The letterhead page built by bench_pdf_images --build-once and by the reportlab script,
alternating runs in one go; prints medians of build time, CPU time, file size and peak memory,
and the ratios ours / peer."""
import os
import re
import statistics
import subprocess
import tempfile

bin_dir = os.environ.get("LINEWRIGHT_BENCH_BIN", "build-bench/bin")
here = os.path.dirname(os.path.abspath(__file__))
runs = int(os.environ.get("BENCH_RUNS", "10"))
bench = os.path.join(bin_dir, "bench_pdf_images")
FIELDS = ("build_ms", "build_cpu_ms", "bytes", "peak_rss_kb")


def measure(cmd):
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=dict(os.environ, LINEWRIGHT_LOG="warn")).stdout
    return {k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", out)}


with tempfile.TemporaryDirectory() as tmp:
    subprocess.run([bench, "--write-inputs", tmp], check=True)
    ours, peer = [], []
    for _ in range(runs):
        ours.append(measure([bench, "--build-once", tmp, os.path.join(tmp, "ours.pdf")]))
        peer.append(measure(["/usr/bin/python3", os.path.join(here, "reportlab_letterhead.py"), tmp, os.path.join(tmp, "peer.pdf")]))
    med = lambda rows, k: statistics.median(r[k] for r in rows)
    print(f"letterhead page, {runs} alternating runs (medians)")
    print(f"{'':28}{'ours':>12}{'reportlab':>12}{'ratio':>8}")
    for key, label, unit in (("build_ms", "build time", "ms"), ("build_cpu_ms", "build CPU time", "ms"),
                             ("bytes", "file size", "KiB"), ("peak_rss_kb", "peak memory (process)", "MiB")):
        o, p = med(ours, key), med(peer, key)
        scale = 1024 if unit == "KiB" else (1024 if unit == "MiB" else 1)
        print(f"{label + ' (' + unit + ')':28}{o / scale:12.1f}{p / scale:12.1f}{o / p:8.2f}")
    o_ms, o_bytes = med(ours, "build_ms"), med(ours, "bytes")
    print(f"goals: build <= 300 ms: {'met' if o_ms <= 300 else 'NOT met'} ({o_ms:.0f} ms wall, "
          f"{med(ours, 'build_cpu_ms'):.0f} ms CPU); file <= 1.5 MB: {'met' if o_bytes <= 1.5e6 else 'NOT met'}")
