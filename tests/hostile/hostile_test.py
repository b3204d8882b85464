#!/usr/bin/env python3
"""Hostile inputs and faults met by linewright-cli, as a table.

Every module in cases/ has a function cases(work) that builds its inputs inside the folder
`work` (a pathlib.Path) and returns a list of Case rows. Each row runs the tool once and states
what must come out: the exit code, a pattern the standard error must hold and, for writes, the
state of the target afterwards. Every PDF the tool says it wrote ("Wrote PATH (N bytes)") must
pass qpdf --check. A row that the product still gets wrong is marked with skip="reason"; it is
reported, never counted as passed.

Usage: hostile_test.py LINEWRIGHT_CLI [--module STEM] [CASE-NAME-SUBSTRING]
(--module runs one file of cases/ and builds only its inputs.)
"""
import importlib.util
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

HERE = Path(__file__).resolve().parent


@dataclass
class Case:
    name: str
    argv: list                      # arguments after the program name
    exit: int                       # expected exit code; a negative number is the signal
    stderr: Optional[str] = None    # regular expression the standard error must match (re.search)
    stdout: Optional[str] = None    # the same for standard output
    stdin: Optional[bytes] = None   # bytes fed on standard input (None: /dev/null)
    stdin_path: Optional[Path] = None  # or a file opened as standard input
    env: dict = field(default_factory=dict)
    address_space: Optional[int] = None  # RLIMIT_AS in bytes for the run
    timeout: float = 60.0
    # Called after the run with the CompletedProcess; returns a problem text or None.
    check: Optional[Callable] = None
    skip: Optional[str] = None      # a known fault not mended yet: the reason


def load_case_modules(stem=None):
    modules = []
    for path in sorted((HERE / "cases").glob("*.py")):
        if stem and path.stem != stem:
            continue
        spec = importlib.util.spec_from_file_location("hostile_cases_" + path.stem, path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        modules.append((path.stem, module))
    return modules


WROTE = re.compile(r"^Wrote (.+) \((\d+) bytes\)$", re.M)


def qpdf_problems(path: Path) -> Optional[str]:
    if not path.is_file():
        return None
    with open(path, "rb") as f:
        if f.read(5) != b"%PDF-":
            return None
    run = subprocess.run(["qpdf", "--check", str(path)], capture_output=True, text=True)
    if run.returncode != 0:
        return "qpdf --check failed on %s:\n%s%s" % (path, run.stdout, run.stderr)
    return None


# A sanitizer build reserves terabytes of address space for its shadow memory before main(), so no
# address-space limit can be set on it. Its runs keep the rows whose limit is the goal's 1 GiB
# (they run without the limit; the plain build shows the bound) and leave out the rows whose point
# is running out of memory (the plain build runs them).
SANITIZED = os.environ.get("LINEWRIGHT_SANITIZED") == "1"
GOAL_ADDRESS_SPACE = 1 << 30


def sanitizer_skip(case: Case) -> Optional[str]:
    if SANITIZED and case.address_space and case.address_space < GOAL_ADDRESS_SPACE:
        return "runs out of memory on purpose, which a sanitizer build cannot be limited to"
    return None


def run_case(cli: str, case: Case, cwd: Path):
    def limits():
        if case.address_space and not SANITIZED:
            resource.setrlimit(resource.RLIMIT_AS, (case.address_space, case.address_space))

    env = dict(os.environ)
    env.update({"NO_COLOR": "1", "LINEWRIGHT_LOG": env.get("LINEWRIGHT_LOG", "")})
    env.update(case.env)
    stdin = subprocess.DEVNULL
    opened = None
    if case.stdin is not None:
        stdin = subprocess.PIPE
    elif case.stdin_path is not None:
        opened = open(case.stdin_path, "rb")
        stdin = opened
    started = time.monotonic()
    try:
        run = subprocess.run([cli] + [str(a) for a in case.argv], input=case.stdin, stdin=None if case.stdin is not None else stdin,
                             capture_output=True, env=env, cwd=cwd, timeout=case.timeout, preexec_fn=limits)
    finally:
        if opened:
            opened.close()
    return run, time.monotonic() - started


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    args = sys.argv[1:]
    cli = os.path.abspath(args.pop(0))
    stem = None
    if len(args) >= 2 and args[0] == "--module":
        stem = args[1]
        args = args[2:]
    only = args[0] if args else None
    work = Path(tempfile.mkdtemp(prefix="linewright-hostile-"))
    failures, skipped, passed = [], [], 0
    try:
        modules = load_case_modules(stem)
        if not modules:
            print("no case module named %r in %s" % (stem, HERE / "cases"))
            return 2
        for stem, module in modules:
            area = work / stem
            area.mkdir()
            for case in module.cases(area):
                label = "%s/%s" % (stem, case.name)
                if only and only not in label:
                    continue
                if case.skip or sanitizer_skip(case):
                    skipped.append("%s: %s" % (label, case.skip or sanitizer_skip(case)))
                    continue
                try:
                    run, seconds = run_case(cli, case, area)
                except subprocess.TimeoutExpired:
                    failures.append("%s: no answer within %.0f s" % (label, case.timeout))
                    continue
                err = run.stderr.decode("utf-8", "replace")
                out = run.stdout.decode("utf-8", "replace")
                problems = []
                if run.returncode != case.exit:
                    problems.append("exit %d, expected %d" % (run.returncode, case.exit))
                if case.stderr is not None and not re.search(case.stderr, err, re.S):
                    problems.append("standard error does not match %r" % case.stderr)
                if case.stdout is not None and not re.search(case.stdout, out, re.S):
                    problems.append("standard output does not match %r" % case.stdout)
                for m in WROTE.finditer(err):
                    target = Path(m.group(1))
                    if not target.is_absolute():
                        target = area / target
                    problem = qpdf_problems(target)
                    if problem:
                        problems.append(problem)
                if case.check:
                    problem = case.check(run)
                    if problem:
                        problems.append(problem)
                status = "ok" if not problems else "FAILED"
                print("%-6s %-60s exit %-3d %6.2f s  %s" % (status, label, run.returncode, seconds,
                                                         (err.strip().splitlines() or [""])[-1][:100]))
                if problems:
                    failures.append("%s: %s\n  stderr: %s" % (label, "; ".join(problems), err.strip()[:2000]))
                else:
                    passed += 1
    finally:
        if not failures:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print("inputs kept in", work)
    for s in skipped:
        print("SKIPPED", s)
    for f in failures:
        print("FAILED", f)
    print("%d passed, %d failed, %d skipped" % (passed, len(failures), len(skipped)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
