#!/usr/bin/env python3
"""Side-by-side table of the logo tracer and its peers; called by run.sh.

usage: compare_peers.py BENCH_TRACE_BINARY WORK_DIR
WORK_DIR holds the benchmark pictures and ours.json (Google Benchmark output)."""
import json
import os
import shutil
import subprocess
import sys
import time

bench, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
RUNS = 5

# picture -> the benchmark case that times our tracer on it
CASES = {
    "four512": ("BM_Trace512FourColour", "512 x 512, four colours (goal <= 100 ms)"),
    "many2000": ("BM_Trace2000ManyColours", "2000 x 2000, many colours (goal <= 2 s)"),
    "bw1000": ("BM_Trace1000BlackWhite", "1000 x 1000, black and white"),
}

ours = {}
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
    ours[b["name"].split("/")[0]] = (b["real_time"] * scale, b["cpu_time"] * scale, b.get("peak_heap_MB", 0.0))


def fidelity(picture, svg):
    out = subprocess.run([bench, "fidelity", os.path.join(work, picture + ".png"), svg],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    mean_iou, worst_iou, colour_error = (float(v) for v in out.stdout.split())
    return mean_iou, worst_iou, colour_error


def best_process_ms(args):
    best = float("inf")
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run(args, check=True, capture_output=True)
        best = min(best, (time.perf_counter() - start) * 1000)
    return best


rows = {}  # picture -> list of (tracer, ms, svg_bytes, fidelity)
for picture, (case, _) in CASES.items():
    svg = os.path.join(work, picture + ".ours.svg")
    subprocess.run([bench, "trace", os.path.join(work, picture + ".png"), svg], check=True, capture_output=True)
    rows[picture] = [("ours", ours[case][0], os.path.getsize(svg), fidelity(picture, svg))]

    peers = os.path.join(here, "node_peer", "node_modules")
    if shutil.which("node") and os.path.isdir(peers):
        out = subprocess.run(["node", os.path.join(here, "peer_tracers.js"), os.path.join(work, picture + ".png"),
                              os.path.join(work, picture), str(RUNS if picture != "many2000" else 2)],
                             capture_output=True, text=True)
        for line in out.stdout.splitlines():
            name, ms, path = line.split(" ", 2)
            if ms == "failed":
                print(f"  {name} failed on {picture}: {path}")
                continue
            rows[picture].append((name, float(ms), os.path.getsize(path), fidelity(picture, path)))

    if picture == "bw1000" and shutil.which("potrace"):
        svg = os.path.join(work, picture + ".potrace.svg")
        # Speckles up to 16 pixels dropped, as ours; the time includes starting the process.
        args = ["potrace", "-s", "-t", "16", "-o", svg, os.path.join(work, picture + ".pbm")]
        rows[picture].append(("potrace", best_process_ms(args), os.path.getsize(svg), fidelity(picture, svg)))

print()
print("Fidelity: each SVG drawn by Qt Svg at the picture's size; IoU per source colour region "
      "(area-weighted mean and worst), colour error = mean channel difference.")
print("Times: ours and the npm peers trace decoded pixels (best run); potrace's include process start.")
for picture, (case, title) in CASES.items():
    real, cpu, peak = ours[case]
    print(f"\n{title}: ours {real:.1f} ms wall, {cpu:.1f} ms CPU, peak heap {peak:.1f} MB")
    print(f"  {'tracer':<14}{'ms':>10}{'SVG bytes':>12}{'mean IoU':>10}{'worst IoU':>10}{'colour err':>11}"
          f"{'time ratio':>12}{'size ratio':>11}{'IoU ratio':>10}")
    base = rows[picture][0]
    for name, ms, size, fid in rows[picture]:
        f = fid or (float("nan"),) * 3
        line = f"  {name:<14}{ms:>10.1f}{size:>12}{f[0]:>10.4f}{f[1]:>10.4f}{f[2]:>11.4f}"
        if name != "ours":
            # ours ÷ peer: below 1 means ours is faster / smaller; above 1 means ours is more faithful
            line += f"{base[1] / ms:>12.3f}{base[2] / size:>11.3f}{(base[3][0] / f[0]) if base[3] and fid else float('nan'):>10.3f}"
        print(line)
print("\nRatios are ours / peer: time and size below 1 favour ours, IoU above 1 favours ours.")
