#!/usr/bin/env python3
"""The scripts page against WeasyPrint, both as whole processes from files to a PDF file.

The page: the ten interface languages' sample sentences and 20 Latin lines in six families (A4,
20 mm margins, 11 pt). Ours is a template file rendered by linewright-cli; WeasyPrint gets the
same page as HTML with the same font files by @font-face (each family followed by the same
fallback chain) and the same absolute positions. Prints one JSON object of medians."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

FAMILIES = ["Open Sans", "Roboto", "Lora", "Merriweather", "Fira Code", "Playfair Display"]
SERIF = {"Lora", "Merriweather", "Playfair Display"}
SANS_CHAIN = ["Noto Sans", "Noto Sans Arabic", "Noto Sans Hebrew", "Noto Sans JP", "Noto Sans SC",
              "Noto Sans TC", "Noto Sans KR", "Noto Sans Symbols", "Noto Sans Symbols 2", "Noto Emoji"]
SERIF_CHAIN = ["Noto Serif", "Noto Naskh Arabic"] + SANS_CHAIN[2:]
SENTENCES = [
    "Dear friend, thank you for the letter.",
    "Grüße aus München – schöne Straße!",
    "Ça me plaît : où êtes-vous, Chloé ?",
    "¿Qué tal? Mañana, señor Muñoz.",
    "Hyvää päivää, Åland ja Öljymäki.",
    "Hej! Räksmörgås på Östermalm.",
    "Zażółć gęślą jaźń, Łódź.",
    "Привет, мир! Съешь ещё этих булок.",
    "こんにちは、世界。お手紙ありがとう。",
    "السلام عليكم شكرا على الرسالة",
]


def elements():
    out = []
    for i in range(30):
        text = SENTENCES[i] if i < 10 else "Line %d: The quick brown fox jumps over the lazy dog" % (i + 1)
        out.append({"text": text, "font": FAMILIES[i % 6], "font_size": 11, "color": [0, 0, 0],
                    "position": {"x": 0, "y": 250.0 - i * 8.0}})
    return out


def template():
    return {"version": "1.0",
            "template": {"lineSpacing": 0, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20},
                         "textElements": elements()},
            "metadata": {"created": "2026-01-01T00:00:00.000Z", "description": "scripts page"}}


def html(font_dir):
    faces = sorted(set(FAMILIES + SANS_CHAIN + SERIF_CHAIN))
    css = ["@page { size: 210mm 297mm; margin: 0 }", "body { margin: 0 }",
           "div { position: absolute; white-space: pre; font-size: 11pt; line-height: 1 }"]
    for f in faces:
        path = os.path.join(font_dir, f.replace(" ", "-") + "-400-normal.ttf")
        css.append('@font-face { font-family: "LW %s"; src: url("file://%s") }' % (f, path))
    body = []
    for e in elements():
        chain = [e["font"]] + (SERIF_CHAIN if e["font"] in SERIF else SANS_CHAIN)
        family = ", ".join("'LW %s'" % f for f in chain)
        # The baseline at y above the content area's bottom: the box's top about one ascent
        # (0.9 em of 11 pt, 3.49 mm) above it.
        top = 297 - 20 - e["position"]["y"] - 3.49
        body.append('<div style="left: 20mm; top: %.3fmm; font-family: %s">%s</div>' % (top, family, e["text"]))
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>" + "\n".join(css) +
            "</style></head><body>" + "\n".join(body) + "</body></html>")


def timed(cmd, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000.0)
    return statistics.median(times)


def main():
    cli, font_dir = sys.argv[1], sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with tempfile.TemporaryDirectory() as tmp:
        page_json = os.path.join(tmp, "page.json")
        page_html = os.path.join(tmp, "page.html")
        ours_pdf = os.path.join(tmp, "ours.pdf")
        peer_pdf = os.path.join(tmp, "peer.pdf")
        with open(page_json, "w", encoding="utf-8") as f:
            json.dump(template(), f, ensure_ascii=False)
        with open(page_html, "w", encoding="utf-8") as f:
            f.write(html(font_dir))
        env_cmd = ["env", "QT_QPA_PLATFORM=offscreen", "LINEWRIGHT_LOG=error"]
        ours = timed(env_cmd + [cli, "render", page_json, "-o", ours_pdf], rounds)
        peer = timed(["weasyprint", page_html, peer_pdf], max(3, rounds // 2))
        print(json.dumps({"ours_ms": ours, "ours_bytes": os.path.getsize(ours_pdf),
                          "peer_ms": peer, "peer_bytes": os.path.getsize(peer_pdf)}))


if __name__ == "__main__":
    main()
