#!/usr/bin/env python3
"""Process start to first frame: the window program's first frame (linewright, which opens on
the start-up splash) beside an empty 1200 x 800 Qt window (minimal_window).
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
    ms = rss = None
    for line in out.stdout.splitlines():
        if line.startswith("first-frame-ms "):
            ms = float(line.split()[1])
        if line.startswith("rss-kb "):
            rss = int(line.split()[1])
    if ms is None:
        raise RuntimeError(f"{program} printed no first frame: {out.stderr[-500:]}")
    return ms, rss


def main():
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    ours, peer, ours_rss, peer_rss = [], [], [], []
    launch(os.path.join(bin_dir, "minimal_window"), [])  # warm the file cache for both
    launch(os.path.join(bin_dir, "linewright"), [])
    for _ in range(runs):
        ms, rss = launch(os.path.join(bin_dir, "minimal_window"), [])
        peer.append(ms)
        peer_rss.append(rss)
        ms, rss = launch(os.path.join(bin_dir, "linewright"), [])
        ours.append(ms)
        ours_rss.append(rss)
    m_ours, m_peer = statistics.median(ours), statistics.median(peer)
    print(f"first frame, median of {runs}: linewright (start-up splash) {m_ours:.1f} ms, minimal Qt window {m_peer:.1f} ms, "
          f"ours / peer = {m_ours / m_peer:.2f} (goal <= 1.5)")
    print(f"resident memory at that frame, median: linewright {statistics.median(ours_rss) / 1024:.1f} MB, "
          f"minimal Qt window {statistics.median(peer_rss) / 1024:.1f} MB")


if __name__ == "__main__":
    main()
