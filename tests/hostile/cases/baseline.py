"""Ordinary inputs beside the hostile ones: the table itself must see a good run as good."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402


def cases(work: Path):
    template = work / "plain.json"
    template.write_text(json.dumps({"version": "1.0", "template": {
        "lineSpacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}}}))
    return [
        Case("a plain template renders", ["render", template, "-o", work / "plain.pdf"], 0,
             stderr=r"Wrote .*plain\.pdf"),
        Case("a missing template is named", ["render", work / "missing.json"], 1, stderr=r"missing\.json"),
    ]
