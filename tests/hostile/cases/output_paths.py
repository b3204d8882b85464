"""Output paths that are not plain files: standard output ("-"), pipes, devices, links to them,
folders, sockets, links that lead nowhere, and the input file itself. Only a regular file (or a
new one) may be replaced; everything else must still be what it was afterwards.

Every pipe, device and link is made inside the work folder. Where a real system node is involved
(/dev/null behind a link, /dev/stdout) the row is built so that a tool that still replaces what it
writes to can only fail, never replace the node: a device node is made with mknod when running as
root, and /dev/stdout is named directly only when not running as root.
"""
import json
import os
import select
import socket
import stat
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case, qpdf_problems  # noqa: E402

LINES = {"version": "1.0", "template": {
    "lineSpacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}}}
PAYLOAD = {"template": {"line_spacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}}}


class PipeReader:
    """Reads a named pipe from now on: the read end is open at once (so a writer that does not
    wait finds a reader) and a thread collects what arrives until the writer closes."""

    def __init__(self, path: Path, patience: float = 120.0):
        self.data = b""
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.thread = threading.Thread(target=self._read, args=(patience,), daemon=True)
        self.thread.start()

    def _read(self, patience):
        deadline = time.monotonic() + patience
        poller = select.poll()
        poller.register(self.fd, select.POLLIN)
        while time.monotonic() < deadline:
            # Until a writer has come and gone, the pipe shows neither data nor hang-up.
            if not poller.poll(int((deadline - time.monotonic()) * 1000)):
                break
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                continue
            if not chunk:
                break
            self.data += chunk

    def result(self) -> bytes:
        self.thread.join(5)
        return self.data


def pdf_problems(data: bytes, scratch: Path, what: str):
    if not data.startswith(b"%PDF-"):
        return "%s holds %d bytes and no PDF" % (what, len(data))
    scratch.write_bytes(data)
    return qpdf_problems(scratch)


def all_of(*checks):
    def check(run):
        for c in checks:
            problem = c(run)
            if problem:
                return problem
        return None
    return check


def cases(work: Path):
    template = work / "plain.json"
    template.write_text(json.dumps(LINES))
    original = template.read_bytes()
    payload = json.dumps(PAYLOAD).encode()

    def no_dash_file(run):
        return "a file named '-' was created" if (work / "-").exists() else None

    def stdout_pdf(run):
        return pdf_problems(run.stdout, work / "stdout.check.pdf", "standard output")

    def still(path: Path, predicate, what: str):
        def check(run):
            mode = os.lstat(path).st_mode if os.path.lexists(path) else 0
            return None if predicate(mode) else "%s is no longer %s" % (path.name, what)
        return check

    def link_to(path: Path, target: str):
        def check(run):
            if not os.path.islink(path) or os.readlink(path) != target:
                return "%s is no longer a link to %s" % (path.name, target)
            return None
        return check

    def unchanged(path: Path, data: bytes):
        def check(run):
            return None if path.read_bytes() == data else "%s changed" % path.name
        return check

    def dev_null_intact(run):
        return None if stat.S_ISCHR(os.stat("/dev/null").st_mode) else "/dev/null is no longer a device"

    rows = [
        Case("render -o - writes the PDF to standard output", ["render", template, "-o", "-"], 0,
             stderr=r"(?m)^Wrote \d+ bytes to standard output$", check=all_of(stdout_pdf, no_dash_file)),
        Case("render --out - as well", ["render", template, "--out", "-"], 0,
             stderr=r"Wrote \d+ bytes to standard output", check=all_of(stdout_pdf, no_dash_file)),
        Case("invoke generate_pdf --out - writes the bytes, not JSON", ["invoke", "generate_pdf", "--out", "-"], 0,
             stdin=payload, check=all_of(stdout_pdf, no_dash_file)),
        Case("preset -o - writes the template file's text", ["preset", "basic", "-o", "-"], 0,
             stdout=r'^\{\n  "version": "1\.0"', check=no_dash_file),
    ]

    # A pipe some program reads: written as it is, still a pipe, the reader gets the whole PDF.
    fifo = work / "reader.pdf"
    os.mkfifo(fifo)
    reader = PipeReader(fifo)
    rows.append(Case("a pipe with a reader is written, not replaced", ["render", template, "-o", fifo], 0,
                     stderr=r"Wrote \d+ bytes to .*reader\.pdf \(a pipe\)",
                     check=all_of(still(fifo, stat.S_ISFIFO, "a pipe"),
                                  lambda run: pdf_problems(reader.result(), work / "reader.check.pdf", "the pipe"))))

    linked_fifo = work / "linked-reader.pdf"
    os.mkfifo(linked_fifo)
    os.symlink("linked-reader.pdf", work / "link-to-pipe.pdf")
    linked_reader = PipeReader(linked_fifo)
    rows.append(Case("a link to a pipe: the pipe is written, the link kept",
                     ["render", template, "-o", work / "link-to-pipe.pdf"], 0, stderr=r"\(a pipe\)",
                     check=all_of(link_to(work / "link-to-pipe.pdf", "linked-reader.pdf"),
                                  still(linked_fifo, stat.S_ISFIFO, "a pipe"),
                                  lambda run: pdf_problems(linked_reader.result(), work / "linked.check.pdf",
                                                           "the pipe"))))

    lonely = work / "lonely.pdf"
    os.mkfifo(lonely)
    rows.append(Case("a pipe nobody reads is refused at once", ["render", template, "-o", lonely], 1, timeout=20,
                     stderr=r"Failed to export PDF: Cannot write .*lonely\.pdf: this path is a pipe \(FIFO\) with no "
                            r"program reading from it",
                     check=still(lonely, stat.S_ISFIFO, "a pipe")))

    # A character device that behaves as /dev/null.
    device = work / "null.pdf"
    if os.geteuid() == 0:
        os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        device_kept = still(device, stat.S_ISCHR, "a character device")
    else:
        os.symlink("/dev/null", device)
        device_kept = link_to(device, "/dev/null")
    rows.append(Case("a character device is written, not replaced", ["render", template, "-o", device], 0,
                     stderr=r"Wrote \d+ bytes to .*null\.pdf \(a device\)",
                     check=all_of(device_kept, dev_null_intact)))

    # The way to /dev/stdout: a link into /proc/self/fd.
    os.symlink("/proc/self/fd/1", work / "to-stdout.pdf")
    rows.append(Case("a link to standard output writes to it, the link kept",
                     ["render", template, "-o", work / "to-stdout.pdf"], 0,
                     stderr=r"Wrote \d+ bytes to .*to-stdout\.pdf \(standard output\)",
                     check=all_of(stdout_pdf, link_to(work / "to-stdout.pdf", "/proc/self/fd/1"))))
    if os.geteuid() != 0:
        # Only without root: a tool that still renames over /dev/stdout is refused by the system.
        rows.append(Case("-o /dev/stdout writes to standard output", ["render", template, "-o", "/dev/stdout"], 0,
                         stderr=r"Wrote \d+ bytes to /dev/stdout \(standard output\)",
                         check=all_of(stdout_pdf, link_to(Path("/dev/stdout"), "/proc/self/fd/1"))))

    folder = work / "folder.pdf"
    folder.mkdir()
    rows.append(Case("a folder is refused", ["render", template, "-o", folder], 1,
                     stderr=r"Cannot write .*folder\.pdf: this path is a folder, not a file",
                     check=lambda run: None if folder.is_dir() and not any(folder.iterdir()) else "the folder changed"))

    os.symlink("nowhere/missing.pdf", work / "dangling.pdf")
    rows.append(Case("a link that leads nowhere is not written through", ["render", template, "-o",
                                                                         work / "dangling.pdf"], 1,
                     stderr=r"Cannot write .*dangling\.pdf: this path is a symbolic link to \".*nowhere/missing\.pdf\","
                            r" which does not exist",
                     check=all_of(link_to(work / "dangling.pdf", "nowhere/missing.pdf"),
                                  lambda run: "the target was made" if (work / "nowhere").exists() else None)))
    os.symlink("missing-here.pdf", work / "dangling-here.pdf")
    rows.append(Case("a link to a missing file in an existing folder is not written through either",
                     ["invoke", "generate_pdf", "--out", work / "dangling-here.pdf"], 1, stdin=payload,
                     stderr=r"Cannot write .*dangling-here\.pdf: this path is a symbolic link to",
                     check=all_of(link_to(work / "dangling-here.pdf", "missing-here.pdf"),
                                  lambda run: "the target was made" if (work / "missing-here.pdf").exists() else None)))

    sock_path = work / "socket.pdf"
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(str(sock_path))
    sock.listen(1)
    rows.append(Case("a socket is refused", ["render", template, "-o", sock_path], 1,
                     stderr=r"Cannot write .*socket\.pdf: this path is a socket",
                     check=still(sock_path, stat.S_ISSOCK, "a socket")))

    # The output is the input: by name, through a hard link, through a symbolic link, by default.
    rows.append(Case("render same.json -o same.json is refused", ["render", template, "-o", template], 1,
                     stderr=r"Failed to export PDF: Cannot write .*plain\.json: it is the template file being rendered",
                     check=unchanged(template, original)))
    os.link(template, work / "hard.pdf")
    rows.append(Case("an output hard-linked to the input is refused", ["render", template, "-o", work / "hard.pdf"], 1,
                     stderr=r"Cannot write .*hard\.pdf: it is the template file being rendered \(.*plain\.json\)",
                     check=all_of(unchanged(template, original), unchanged(work / "hard.pdf", original))))
    os.symlink("plain.json", work / "soft.pdf")
    rows.append(Case("an output linked to the input is refused", ["render", template, "-o", work / "soft.pdf"], 1,
                     stderr=r"Cannot write .*soft\.pdf: it is the template file being rendered",
                     check=all_of(unchanged(template, original), link_to(work / "soft.pdf", "plain.json"))))
    named_pdf = work / "tpl.pdf"
    named_pdf.write_bytes(original)
    rows.append(Case("render tpl.pdf would write over itself by default", ["render", named_pdf], 1,
                     stderr=r"Cannot write .*tpl\.pdf: it is the template file being rendered",
                     check=unchanged(named_pdf, original)))
    arguments = work / "arguments.json"
    arguments.write_bytes(payload)
    rows.append(Case("invoke --out naming the file redirected as standard input is refused",
                     ["invoke", "generate_pdf", "--out", arguments], 1, stdin_path=arguments,
                     stderr=r"Cannot write .*arguments\.json: it is the file standard input is read from",
                     check=unchanged(arguments, payload)))
    return rows
