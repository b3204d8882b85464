#!/usr/bin/env python3
"""The peer of bench_pdf_text: the same page (30 text elements in 6 families, A4, 20 mm
margins) drawn by reportlab from the same TrueType files. The fonts are registered once
before timing, as our font cache is warm. Prints one JSON object: ms per build, file bytes."""
import io
import json
import os
import statistics
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

FAMILIES = ["Open Sans", "Roboto", "Lora", "Merriweather", "Fira Code", "Playfair Display"]
ELEMENTS = 30
PT_PER_MM = 2.834646


def main():
    font_dir = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    for family in FAMILIES:
        path = os.path.join(font_dir, family.replace(" ", "-") + "-400-normal.ttf")
        pdfmetrics.registerFont(TTFont(family, path))

    def build():
        buf = io.BytesIO()
        c = canvas.Canvas(buf, pagesize=A4)
        c.setTitle("Template")
        for i in range(ELEMENTS):
            text = "Line %d: The quick brown fox jumps over the lazy dog 0123456789" % (i + 1)
            c.setFillColorRGB(0, 0, 0)
            c.setFont(FAMILIES[i % 6], 11)
            c.drawString(20 * PT_PER_MM, (20 + 250.0 - i * 8.0) * PT_PER_MM, text)
        c.showPage()
        c.save()
        return buf.getvalue()

    data = build()  # warm-up
    times, cpu = [], []
    for _ in range(rounds):
        start, start_cpu = time.perf_counter(), time.process_time()
        data = build()
        times.append((time.perf_counter() - start) * 1000.0)
        cpu.append((time.process_time() - start_cpu) * 1000.0)
    print(json.dumps({"ms": statistics.median(times), "cpu_ms": statistics.median(cpu), "bytes": len(data)}))


if __name__ == "__main__":
    main()
