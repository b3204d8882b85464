"""The dot grid and squared grid pages (A4, 5 mm): our in-process build (bench_rulings, median of
its repetitions) beside reportlab building the same page in process (median of its builds), with
the file sizes; every ratio is ours / reportlab. The dot grid is set beside two reportlab pages:
drawn the plain way (dots) and built the way ours is (dots-rows). Goals: a build within 1 ms, at
most 0.2 of reportlab's time and no larger a file."""
import json
import os
import subprocess
import tempfile

bin_dir = os.environ.get("LINEWRIGHT_BENCH_BIN", "build-bench/bin")
here = os.path.dirname(os.path.abspath(__file__))
repeats = os.environ.get("BENCH_RUNS", "200")

ours = json.loads(subprocess.run(
    [os.path.join(bin_dir, "bench_rulings"), "--benchmark_format=json", "--benchmark_repetitions=9",
     "--benchmark_report_aggregates_only=true"], check=True, capture_output=True, text=True).stdout)
medians = {b["run_name"]: b for b in ours["benchmarks"] if b.get("aggregate_name") == "median"}

with tempfile.TemporaryDirectory() as tmp:
    for kind, name in (("dots", "BM_DotGridA4At5mm"), ("dots-rows", "BM_DotGridA4At5mm"),
                       ("squares", "BM_SquaredGridA4At5mm")):
        o = medians[name]
        o_ms = o["real_time"] / 1000 if o["time_unit"] == "us" else o["real_time"]
        o_bytes = int(o["file_bytes"])
        line = subprocess.run(["/usr/bin/python3", os.path.join(here, "reportlab_grid.py"), kind,
                               os.path.join(tmp, kind + ".pdf"), repeats],
                              check=True, capture_output=True, text=True).stdout.split()
        p = dict(item.split("=") for item in line)
        p_ms, p_bytes = float(p["build_ms"]), int(p["bytes"])
        print(f"{kind:9} ours {o_ms:7.3f} ms {o_bytes:6} bytes | reportlab {p_ms:7.3f} ms {p_bytes:6} bytes | "
              f"time {o_ms / p_ms:.3f} (goal <= 0.2: {'met' if o_ms / p_ms <= 0.2 else 'NOT met'}), "
              f"size {o_bytes / p_bytes:.3f} (goal <= 1.0: {'met' if o_bytes <= p_bytes else 'NOT met'}), "
              f"build {'within' if o_ms <= 1 else 'NOT within'} 1 ms")
