"""Whole-process time of linewright-cli invoke generate_pdf against the reportlab script,
measured side by side (alternating runs) in one go; prints medians and the ratio."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

bin_dir = os.environ.get("LINEWRIGHT_BENCH_BIN", "build-bench/bin")
here = os.path.dirname(os.path.abspath(__file__))
runs = int(os.environ.get("BENCH_RUNS", "30"))
args = b'{"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}}'

with tempfile.TemporaryDirectory() as tmp:
    ours_out = os.path.join(tmp, "ours.pdf")
    peer_out = os.path.join(tmp, "peer.pdf")
    ours_cmd = [os.path.join(bin_dir, "linewright-cli"), "invoke", "generate_pdf", "--out", ours_out]
    peer_cmd = ["/usr/bin/python3", os.path.join(here, "reportlab_lines.py"), peer_out]
    env = dict(os.environ, LINEWRIGHT_LOG="warn")
    ours, peer = [], []
    for _ in range(runs):
        t = time.perf_counter()
        subprocess.run(ours_cmd, input=args, check=True, env=env)
        ours.append(time.perf_counter() - t)
        t = time.perf_counter()
        subprocess.run(peer_cmd, check=True)
        peer.append(time.perf_counter() - t)
    o, p = statistics.median(ours), statistics.median(peer)
    print(f"linewright-cli invoke generate_pdf: median {o*1000:.1f} ms ({runs} runs), file {os.path.getsize(ours_out)} bytes")
    print(f"reportlab script:                   median {p*1000:.1f} ms ({runs} runs), file {os.path.getsize(peer_out)} bytes")
    print(f"ratio ours/reportlab: {o/p:.2f} (target <= 0.50)")
