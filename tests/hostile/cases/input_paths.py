"""Template paths that are not plain files (a pipe, a folder, a device, a socket) and ordinary
relative paths that climb with "..". Only a regular file is read; everything else gets a message
naming the file and what it is, at once (a pipe with no writer used to block open() forever).
"""
import json
import os
import socket
import stat
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402

LINES = {"version": "1.0", "template": {
    "lineSpacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}}}


def cases(work: Path):
    template = work / "plain.json"
    template.write_text(json.dumps(LINES))
    (work / "sub").mkdir()

    def still(path: Path, predicate, what: str):
        def check(run):
            return None if predicate(os.lstat(path).st_mode) else "%s is no longer %s" % (path.name, what)
        return check

    def nothing_written(name: str):
        def check(run):
            return "%s was written" % name if (work / name).exists() else None
        return check

    fifo = work / "fifo.json"
    os.mkfifo(fifo)
    folder = work / "folder.json"
    folder.mkdir()
    device = work / "device.json"
    # Only read from, never written: a link to /dev/null is safe here.
    os.symlink("/dev/null", device)
    sock_path = work / "socket.json"
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.bind(str(sock_path))

    return [
        Case("a pipe is not read: no wait for a writer", ["render", fifo, "-o", work / "fifo-out.pdf"], 1, timeout=20,
             stderr=r"Failed to load template: Failed to read template file: .*fifo\.json: this is a pipe \(FIFO\), "
                    r"not a template file",
             check=lambda run: still(fifo, stat.S_ISFIFO, "a pipe")(run) or nothing_written("fifo-out.pdf")(run)),
        Case("a folder says it is a folder", ["render", folder, "-o", work / "folder-out.pdf"], 1,
             stderr=r"Failed to read template file: .*folder\.json: this is a folder, not a template file",
             check=nothing_written("folder-out.pdf")),
        Case("a device says it is a device", ["render", device, "-o", work / "device-out.pdf"], 1, timeout=20,
             stderr=r"Failed to read template file: .*device\.json: this is a device, not a template file",
             check=nothing_written("device-out.pdf")),
        Case("a socket says it is a socket", ["render", sock_path, "-o", work / "socket-out.pdf"], 1,
             stderr=r"Failed to read template file: .*socket\.json: this is a socket, not a template file"),
        # Relative paths a person types: the work folder is the working folder of every row.
        Case("render ../FOLDER/plain.json works", ["render", "../%s/plain.json" % work.name, "-o", "climbed.pdf"], 0,
             stderr=r"(?m)^Wrote climbed\.pdf \(\d+ bytes\)$"),
        Case("render sub/../plain.json works", ["render", "sub/../plain.json", "-o", "sub/../down-and-up.pdf"], 0,
             stderr=r"(?m)^Wrote sub/\.\./down-and-up\.pdf \(\d+ bytes\)$"),
        Case("an encoded traversal is still refused", ["render", "sub/%2e%2e/plain.json", "-o", "encoded.pdf"], 1,
             stderr=r"Failed to load template: Directory traversal detected\. Path contains invalid characters\.",
             check=nothing_written("encoded.pdf")),
        Case("preset -o with .. works", ["preset", "basic", "-o", "../%s/sub/../preset.json" % work.name], 0,
             check=lambda run: None if (work / "preset.json").is_file() else "preset.json was not written"),
    ]
