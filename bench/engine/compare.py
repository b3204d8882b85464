"""Whole-process time of linewright-cli invoke generate_pdf (lines page) beside the reportlab
script drawing the same page and /bin/true as the floor of starting any process, in alternating
runs; prints the medians and the ratio ours / reportlab."""
import os
import statistics
import subprocess
import tempfile
import time

bin_dir = os.environ.get("LINEWRIGHT_BENCH_BIN", "build-bench/bin")
here = os.path.dirname(os.path.abspath(__file__))
runs = int(os.environ.get("BENCH_RUNS", "30"))
args = b'{"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}}'


def timed(cmd, stdin=None, env=None):
    start = time.perf_counter()
    subprocess.run(cmd, input=stdin, check=True, env=env, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


with tempfile.TemporaryDirectory() as tmp:
    ours_out = os.path.join(tmp, "ours.pdf")
    peer_out = os.path.join(tmp, "peer.pdf")
    ours_cmd = [os.path.join(bin_dir, "linewright-cli"), "invoke", "generate_pdf", "--out", ours_out]
    peer_cmd = ["/usr/bin/python3", os.path.join(here, "reportlab_lines.py"), peer_out]
    env = dict(os.environ, LINEWRIGHT_LOG="warn")
    ours, peer, floor = [], [], []
    timed(ours_cmd, args, env), timed(peer_cmd), timed(["/bin/true"])  # warm-up
    for _ in range(runs):
        ours.append(timed(ours_cmd, args, env))
        peer.append(timed(peer_cmd))
        floor.append(timed(["/bin/true"]))
    o, p, f = statistics.median(ours), statistics.median(peer), statistics.median(floor)
    print(f"whole processes, {runs} alternating runs (medians)")
    print(f"linewright-cli invoke generate_pdf: {o:6.1f} ms, file {os.path.getsize(ours_out)} bytes"
          f"  (goal <= 15 ms: {'met' if o <= 15 else 'NOT met'})")
    print(f"reportlab script:                   {p:6.1f} ms, file {os.path.getsize(peer_out)} bytes")
    print(f"/bin/true (the floor):              {f:6.1f} ms")
    print(f"ours / reportlab: {o / p:.3f}   ours / floor: {o / f:.1f}")
