"""The letterhead page built by bench_pdf_images --build-once and by the reportlab script, the
same work (photos resampled to the same pixel size) in alternating runs; prints the medians of
every figure and the ratios ours / peer over two spans:
  in memory      inputs in memory to PDF bytes in memory, timed inside each process;
  whole process  start to exit, reading the input files and writing the PDF file, timed outside."""
import os
import re
import statistics
import subprocess
import tempfile
import time

bin_dir = os.environ.get("LINEWRIGHT_BENCH_BIN", "build-bench/bin")
here = os.path.dirname(os.path.abspath(__file__))
runs = int(os.environ.get("BENCH_RUNS", "10"))
bench = os.path.join(bin_dir, "bench_pdf_images")


def measure(cmd):
    start = time.perf_counter()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True,
                         env=dict(os.environ, LINEWRIGHT_LOG="warn")).stdout
    figures = {k: float(v) for k, v in re.findall(r"(\w+)=([0-9.]+)", out)}
    figures["process_ms"] = (time.perf_counter() - start) * 1000
    return figures


def embedded_images(pdf):
    out = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    return sorted((int(f[3]), int(f[4])) for f in (line.split() for line in out) if f[2] == "image")


with tempfile.TemporaryDirectory() as tmp:
    subprocess.run([bench, "--write-inputs", tmp], check=True)
    ours_pdf, peer_pdf = os.path.join(tmp, "ours.pdf"), os.path.join(tmp, "peer.pdf")
    ours, peer = [], []
    for _ in range(runs):
        ours.append(measure([bench, "--build-once", tmp, ours_pdf]))
        peer.append(measure(["/usr/bin/python3", os.path.join(here, "reportlab_letterhead.py"), tmp, peer_pdf]))
    photos = lambda pdf: [s for s in embedded_images(pdf) if s[0] > 200]
    print(f"photos embedded (pixels): ours {photos(ours_pdf)}, reportlab {photos(peer_pdf)}"
          f" ({'the same' if photos(ours_pdf) == photos(peer_pdf) else 'NOT the same'})")
    med = lambda rows, k: statistics.median(r[k] for r in rows)
    print(f"letterhead page, {runs} alternating runs (medians)")
    print(f"{'':38}{'ours':>12}{'reportlab':>12}{'ours/peer':>11}")
    for key, label, scale in (("build_ms", "in memory: build time (ms)", 1), ("build_cpu_ms", "in memory: CPU time (ms)", 1),
                              ("process_ms", "whole process: wall time (ms)", 1), ("bytes", "file size (KiB)", 1024),
                              ("peak_rss_kb", "peak memory of the process (MiB)", 1024)):
        o, p = med(ours, key), med(peer, key)
        print(f"{label:38}{o / scale:12.1f}{p / scale:12.1f}{o / p:11.2f}")
    o_ms, o_bytes = med(ours, "build_ms"), med(ours, "bytes")
    print(f"goals: build <= 300 ms: {'met' if o_ms <= 300 else 'NOT met'} ({o_ms:.0f} ms wall, "
          f"{med(ours, 'build_cpu_ms'):.0f} ms CPU); file <= 1.5 MB: {'met' if o_bytes <= 1.5e6 else 'NOT met'}")
