#!/usr/bin/env python3
"""Process start to first frame: the start-up sequence's first splash frame (startup_demo, the
real start-up on a placeholder main window) beside an empty 1200 x 800 Qt window (minimal_window).
Both run alternately under the same display; each prints the time from the moment this script
started it (LINEWRIGHT_BENCH_T0, CLOCK_MONOTONIC) to the end of its first paint. Median of each;
the ratio is ours / peer.
Usage: first_frame.py BIN_DIR [RUNS]"""
import os
import statistics
import subprocess
import sys
import time


def launch(program, args):
    env = dict(os.environ, LINEWRIGHT_BENCH_T0=str(time.monotonic_ns()))
    out = subprocess.run([program] + args, env=env, capture_output=True, text=True, timeout=60)
    for line in out.stdout.splitlines():
        if line.startswith("first-frame-ms "):
            return float(line.split()[1])
    raise RuntimeError(f"{program} printed no first frame: {out.stderr[-500:]}")


def main():
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    ours, peer = [], []
    launch(os.path.join(bin_dir, "minimal_window"), [])  # warm the file cache for both
    launch(os.path.join(bin_dir, "startup_demo"), ["--report-first-frame"])
    for _ in range(runs):
        peer.append(launch(os.path.join(bin_dir, "minimal_window"), []))
        ours.append(launch(os.path.join(bin_dir, "startup_demo"), ["--report-first-frame"]))
    m_ours, m_peer = statistics.median(ours), statistics.median(peer)
    print(f"first frame, median of {runs}: start-up splash {m_ours:.1f} ms, minimal Qt window {m_peer:.1f} ms, "
          f"ours / peer = {m_ours / m_peer:.2f} (goal <= 1.5)")


if __name__ == "__main__":
    main()
