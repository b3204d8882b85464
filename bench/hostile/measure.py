#!/usr/bin/env python3
"""Runs linewright-cli on each hostile file and reports its wall time, its processor time (user and
system, which a machine busy with other work does not inflate), its peak memory (the child's
maximum resident set, from wait4) and outcome: the exit code (or the signal) and the last line
of its standard error. Also runs each case under a 1 GiB address-space limit, where an
allocation failure must end in the "not enough memory" message and exit 1, never an abort.

Usage: measure.py LINEWRIGHT_CLI CASES.tsv [--timeout SECONDS] [--label TEXT] [--no-limit-run]
CASES.tsv is what hostile_files.py prints. The goal for every case: at most 10 s and 1 GiB.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

GIB = 1024 ** 3


def run(cli, kind, path, timeout, address_space=None):
    out_pdf = tempfile.NamedTemporaryFile(suffix=".pdf", delete=False)
    out_pdf.close()
    if kind == "render":
        argv, stdin = [cli, "render", path, "-o", out_pdf.name], subprocess.DEVNULL
    else:
        argv, stdin = [cli, "invoke", kind.split(":", 1)[1], "--out", out_pdf.name], open(path, "rb")

    def limits():
        if address_space:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

    env = dict(os.environ, NO_COLOR="1", LINEWRIGHT_LOG="warn", QT_QPA_PLATFORM="offscreen")
    err = tempfile.TemporaryFile()
    started = time.monotonic()
    child = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL, stderr=err, env=env, preexec_fn=limits)
    timed_out = False
    while True:
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() - started > timeout:
            child.kill()
            timed_out = True
            pid, status, usage = os.wait4(child.pid, 0)
            break
        time.sleep(0.02)
    seconds = time.monotonic() - started
    if stdin is not subprocess.DEVNULL:
        stdin.close()
    err.seek(0)
    lines = err.read().decode("utf-8", "replace").strip().splitlines()
    os.unlink(out_pdf.name)
    if timed_out:
        outcome = "killed after %.0f s" % timeout
    elif os.WIFSIGNALED(status):
        outcome = "signal %d" % os.WTERMSIG(status)
    else:
        outcome = "exit %d" % os.WEXITSTATUS(status)
    last = lines[-1][:110] if lines else ""
    return seconds, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0, outcome, last


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cli")
    ap.add_argument("cases")
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--label", default="")
    ap.add_argument("--no-limit-run", action="store_true", help="skip the runs under the 1 GiB address-space limit")
    args = ap.parse_args()
    cases = [line.rstrip("\n").split("\t") for line in open(args.cases) if line.strip()]
    print("== %s %s" % (args.label, args.cli))
    print("%-50s %8s %8s %8s  %-20s %s" % ("case", "wall s", "cpu s", "peak MB", "outcome",
                                           "under a 1 GiB address-space limit"))
    worst_cpu, worst_mb = 0.0, 0.0
    for name, kind, path in cases:
        seconds, cpu, peak, outcome, last = run(args.cli, kind, path, args.timeout)
        worst_cpu, worst_mb = max(worst_cpu, cpu), max(worst_mb, peak)
        limited = ""
        if not args.no_limit_run:
            _, _, _, l_outcome, l_last = run(args.cli, kind, path, args.timeout, GIB)
            limited = "%s: %s" % (l_outcome, l_last[:70])
        print("%-50s %8.2f %8.2f %8.0f  %-20s %s" % (name[:50], seconds, cpu, peak, outcome, limited))
        print("%-50s %s" % ("", last))
        sys.stdout.flush()
    met = worst_cpu <= 10 and worst_mb <= 1024
    print("worst case: %.2f s of processor time, %.0f MB (goal <= 10 s and <= 1024 MB: %s)" %
          (worst_cpu, worst_mb, "met" if met else "NOT met"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
