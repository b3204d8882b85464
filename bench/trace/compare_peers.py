#!/usr/bin/env python3
"""Side-by-side table of the logo tracer and its peers; called by run.sh.

usage: compare_peers.py BENCH_TRACE_BINARY WORK_DIR
WORK_DIR holds the benchmark pictures and ours.json (Google Benchmark output)."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

bench, work = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))
RUNS = 9

# picture -> the benchmark case that times our tracer on it
CASES = {
    "four512": ("BM_Trace512FourColour", "512 x 512, four colours (goal <= 100 ms)"),
    "many2000": ("BM_Trace2000ManyColours", "2000 x 2000, many colours (goal <= 2 s)"),
    "bw1000": ("BM_Trace1000BlackWhite", "1000 x 1000, black and white (goal: ours <= potrace's whole process)"),
}

ours = {}  # case -> (peak heap MB, Google Benchmark's mean ms) for the memory and throughput figures
for b in json.load(open(os.path.join(work, "ours.json")))["benchmarks"]:
    # A repeated case counts by its median; a case without repetitions by its one figure.
    if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
        continue
    name = b["name"].split("/")[0]
    if name in ours and b.get("run_type") != "aggregate":
        continue
    scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
    ours[name] = (b.get("peak_heap_MB", 0.0), b["real_time"] * scale)


def fidelity(picture, svg):
    out = subprocess.run([bench, "fidelity", os.path.join(work, picture + ".png"), svg],
                         capture_output=True, text=True)
    if out.returncode != 0:
        return None
    mean_iou, worst_iou, colour_error = (float(v) for v in out.stdout.split())
    return mean_iou, worst_iou, colour_error


def median_process_ms(args, runs=RUNS):
    subprocess.run(args, check=True, capture_output=True)  # warm-up, as for the in-process figures
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(args, check=True, capture_output=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)


def median_trace_ms(picture, runs):
    out = subprocess.run([bench, "time", os.path.join(work, picture + ".png"), str(runs)],
                         check=True, capture_output=True, text=True)
    return float(out.stdout)


rows = {}  # picture -> list of (tracer, ms, svg_bytes, fidelity)
processes = {}  # picture -> list of (what, whole-process median ms), potrace's first
cli = os.path.join(os.path.dirname(os.path.abspath(bench)), "linewright-cli")
for picture, (case, _) in CASES.items():
    svg = os.path.join(work, picture + ".ours.svg")
    subprocess.run([bench, "trace", os.path.join(work, picture + ".png"), svg], check=True, capture_output=True)
    runs = RUNS if picture != "many2000" else 3
    rows[picture] = [("ours", median_trace_ms(picture, runs), os.path.getsize(svg), fidelity(picture, svg))]

    peers = os.path.join(here, "node_peer", "node_modules")
    if shutil.which("node") and os.path.isdir(peers):
        out = subprocess.run(["node", os.path.join(here, "peer_tracers.js"), os.path.join(work, picture + ".png"),
                              os.path.join(work, picture), str(runs)],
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
        potrace_ms = median_process_ms(args)
        rows[picture].append(("potrace", potrace_ms, os.path.getsize(svg), fidelity(picture, svg)))
        # Whole processes beside potrace's: start, file in, trace, file out.
        processes[picture] = [("potrace -s -t 16 (PBM file to SVG file)", potrace_ms)]
        whole = [bench, "trace", os.path.join(work, picture + ".png"), os.path.join(work, picture + ".whole.svg")]
        processes[picture].append(("bench_trace trace (PNG file to SVG file, Qt image start)", median_process_ms(whole)))
        if os.access(cli, os.X_OK):
            with open(os.path.join(work, picture + ".png"), "rb") as f:
                arguments = json.dumps({"logoData": list(f.read())}).encode()
            out = os.path.join(work, picture + ".cli.svg")
            command = [cli, "invoke", "vectorize_logo", "--out", out]
            subprocess.run(command, input=arguments, check=True, capture_output=True)
            same = open(out, "rb").read() == open(os.path.join(work, picture + ".ours.svg"), "rb").read()
            times = []
            for _ in range(RUNS + 1):
                start = time.perf_counter()
                subprocess.run(command, input=arguments, check=True, capture_output=True)
                times.append((time.perf_counter() - start) * 1000)
            label = "linewright-cli invoke vectorize_logo (JSON on standard input to SVG file)"
            processes[picture].append((label + ("" if same else " [SVG differs!]"), statistics.median(times[1:])))
        processes[picture].append(("/bin/true (the floor of any process)", median_process_ms(["/bin/true"])))

print()
print("Fidelity: each SVG drawn by Qt Svg at the picture's size; IoU per source colour region "
      "(area-weighted mean and worst), colour error = mean channel difference.")
print(f"Times are medians of single traces after a warm-up ({RUNS} runs, 3 for many2000). Spans: ours and the npm "
      "peers trace decoded pixels in process; potrace's figure is its whole process (start, file in, file out), so its "
      "time ratio sets our in-process trace against potrace's whole process; whole processes are compared below it.")
for picture, (case, title) in CASES.items():
    peak, _ = ours[case]
    print(f"\n{title}: ours {rows[picture][0][1]:.1f} ms, peak heap {peak:.1f} MB")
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
    if picture in processes:
        print("  whole processes, same picture (median ms, ratio to potrace's):")
        peer_ms = processes[picture][0][1]
        for what, ms in processes[picture]:
            print(f"    {what:<82}{ms:>8.1f}{ms / peer_ms:>8.3f}")
if "BM_VectorizeCheckerboard8000" in ours:
    peak, ms = ours["BM_VectorizeCheckerboard8000"]
    print(f"\nvectorize_logo of an 8000 x 8000 checkerboard (8-pixel squares): {ms:.0f} ms, peak heap {peak:.0f} MB "
          f"(goals < 5000 ms, < 512 MB)")
print("\nRatios are ours / peer: time and size below 1 favour ours, IoU above 1 favours ours.")
