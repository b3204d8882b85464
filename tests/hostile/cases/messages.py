"""Values out of range and files that break a rule: refused with the field, the rule and the value,
and nothing from a file reaches the terminal raw."""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402

MARGINS = {"top": 20, "bottom": 20, "left": 20, "right": 20}


def payload(**template):
    t = {"line_spacing": 10, "margins": dict(MARGINS)}
    t.update(template)
    return json.dumps({"template": t}).encode()


def template_file(work: Path, name: str, template: dict) -> Path:
    t = {"lineSpacing": 10, "margins": dict(MARGINS)}
    t.update(template)
    path = work / name
    path.write_text(json.dumps({"version": "1.0", "template": t}))
    return path


def qr(**options):
    o = {"data": "https://example.org", "size": 100, "foreground_color": [0, 0, 0],
         "background_color": [255, 255, 255], "error_correction": "M", "shape": "square"}
    o.update(options)
    return {"type": "qr", "id": "q", "options": o, "position": {"x": 0, "y": 0}}


def no_raw_control_characters(run):
    for stream in (run.stdout, run.stderr):
        text = stream.decode("utf-8", "replace")
        for ch in text:
            if ord(ch) < 0x20 and ch not in "\n\t":
                return "a raw control character U+%04X reached the terminal" % ord(ch)
    if len(run.stderr) > 20000:
        return "%d bytes on standard error" % len(run.stderr)
    return None


def cases(work: Path):
    PDF = work / "never.pdf"
    wm = {"text": "W", "font_size": 40, "color": [0, 0, 0], "opacity": 7, "angle": 45}
    big_font = "F" * (10 * 1024 * 1024)
    forged = "Lora\n2026-01-01T00:00:00.000000Z ERROR linewright::commands: forged\x1b[2J\x1b]0;owned\x07"
    text = lambda font: {"text": "hello", "font": font, "font_size": 12, "color": [0, 0, 0],
                         "position": {"x": 10, "y": 10}}
    rows = [
        Case("payload opacity 7 is refused", ["invoke", "generate_pdf"], 1, stdin=payload(watermark=wm),
             stderr=r"watermark\.opacity: invalid value: integer `7`, expected a number from 0 to 1"),
        Case("payload side margins wider than the page", ["invoke", "generate_pdf"], 1,
             stdin=payload(margins={"top": 20, "bottom": 20, "left": 120, "right": 100}),
             stderr=r"margins: left \(120 mm\) and right \(100 mm\) together exceed the page width \(210 mm\)"),
        Case("payload fractional QR size names the field", ["invoke", "generate_pdf"], 1,
             stdin=payload(qr_codes=[{"options": qr(size=100.5)["options"], "position": {"x": 0, "y": 0}}]),
             stderr=r"qr_codes\[0\]\.options\.size: invalid type: floating point `100\.5`, expected a whole number"),
        Case("template fractional QR size names the field", ["render", template_file(work, "qrfrac.json",
             {"qrCodeElements": [qr(size=100.5)]}), "-o", PDF], 1,
             stderr=r"qr_codes\[0\]\.options\.size: invalid type: floating point `100\.5`, expected a whole number"),
        Case("template QR size 0 names the field and the rule", ["render", template_file(work, "qr0.json",
             {"qrCodeElements": [qr(), qr(), qr(size=0)]}), "-o", PDF], 1,
             stderr=r"\AFailed to load template: Invalid template preset file format\n"
                    r"template\.qrCodeElements\[2\]\.options\.size: must be a number above 0, got 0\n\Z"),
        Case("template watermark opacity 7 names the field", ["render", template_file(work, "wm.json",
             {"watermark": {"text": "W", "font_size": 40, "color": [0, 0, 0], "opacity": 7, "angle": 0}}), "-o", PDF], 1,
             stderr=r"template\.watermark\.opacity: must be a number from 0 to 1, got 7"),
        Case("template colour of two numbers", ["render", template_file(work, "colour.json",
             {"textElements": [dict(text("Lora"), color=[0, 0])]}), "-o", PDF], 1,
             stderr=r"template\.textElements\[0\]\.color: must be a list of three numbers"),
        Case("forged log line in a font name stays on its line", ["render", template_file(work, "forged.json",
             {"textElements": [text(forged)]}), "-o", work / "forged.pdf"], 0,
             stderr=r"Wrote ", check=lambda run: no_raw_control_characters(run) or (
                 "a forged line reached the log" if b"\nforged" in run.stderr or b"\n2026-01-01" in run.stderr else None)),
        Case("a 10 MB font name is not echoed whole", ["render", template_file(work, "bigname.json",
             {"textElements": [text(big_font)]}), "-o", work / "bigname.pdf"], 0,
             stderr=r"Wrote ", check=no_raw_control_characters),
        Case("escape sequences in a version are not echoed raw", ["render", write(work / "version.json",
             json.dumps({"version": "2\x1b[2J\x1b[31m", "template": {"lineSpacing": 10, "margins": MARGINS}}))], 1,
             stderr=r"Unsupported preset version: 2\\u001B\[2J\\u001B\[31m\. Expected: 1\.0", check=no_raw_control_characters),
        Case("escape sequences in a payload string are not echoed raw", ["invoke", "generate_pdf"], 1,
             stdin=json.dumps({"template": {"line_spacing": "\x1b[2J" + "x" * 100000, "margins": MARGINS}}).encode(),
             stderr=r"line_spacing: invalid type: string \"\\u001B\[2Jxxx", check=no_raw_control_characters),
    ]
    return rows


def write(path: Path, text: str) -> Path:
    path.write_text(text)
    return path
