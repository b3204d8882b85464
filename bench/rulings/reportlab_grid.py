"""The grid pages of bench_rulings built with reportlab: A4, 20 mm margins, 5 mm spacing.

usage: reportlab_grid.py dots|dots-rows|squares OUT.pdf [REPEATS]
The same work as ours: a dot grid as zero-length round-capped strokes of 1 pt, either the plain way
(dots: one path per row with every dot at its page position) or built as ours builds it
(dots-rows: the page's matrix scaled to grid units, one row's path drawn once per row, moved down),
or a squared grid of 0.5 pt lines (one line per row across
the content area, one per column from the first row to the last); black, one compressed page,
the document title "Template". Rows follow our rule (the height between the margins in whole
spacings, the first on the top margin), columns run from the left margin to the right one, both
included. The timed span is ours too: from nothing to the PDF bytes in memory (writing the file
is outside it). Prints one line: build_ms (the median of REPEATS builds), bytes."""
import io
import statistics
import sys
import time

from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

kind, out = sys.argv[1], sys.argv[2]
repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 200
TOP = BOTTOM = LEFT = RIGHT = 20
SPACING = 5
rows = [(297 - TOP - i * SPACING) * mm for i in range(int((297 - TOP - BOTTOM) / SPACING))]
columns = [(LEFT + j * SPACING) * mm for j in range(int((210 - LEFT - RIGHT) / SPACING + 0.001) + 1)]


def build():
    pdf = io.BytesIO()
    c = canvas.Canvas(pdf, pagesize=A4, pageCompression=1)
    c.setTitle("Template")
    c.setStrokeColorRGB(0, 0, 0)
    if kind == "dots":
        # The plain way: one path per row, a zero-length subpath at every column.
        c.setLineWidth(1)
        c.setLineCap(1)
        for y in rows:
            p = c.beginPath()
            for x in columns:
                p.moveTo(x, y)
                p.lineTo(x, y)
            c.drawPath(p, stroke=1, fill=0)
    elif kind == "dots-rows":
        # As ours draws them: in grid units, one row's path drawn once per row, moved down.
        unit = SPACING * mm
        c.saveState()
        c.transform(unit, 0, 0, -unit, columns[0], rows[0])
        c.setLineWidth(1 / unit)
        c.setLineCap(1)
        p = c.beginPath()
        for j in range(len(columns)):
            p.moveTo(j, 0)
            p.lineTo(j, 0)
        for i in range(len(rows)):
            c.saveState()
            c.translate(0, i)
            c.drawPath(p, stroke=1, fill=0)
            c.restoreState()
        c.restoreState()
    else:
        c.setLineWidth(0.5)
        for y in rows:
            c.line(LEFT * mm, y, (210 - RIGHT) * mm, y)
        for x in columns:
            c.line(x, rows[0], x, rows[-1])
    c.showPage()
    c.save()
    return pdf.getvalue()


build()  # warm-up: imports and font tables
times = []
for _ in range(repeats):
    start = time.perf_counter()
    data = build()
    times.append((time.perf_counter() - start) * 1000)
with open(out, "wb") as f:
    f.write(data)
print(f"build_ms={statistics.median(times):.4f} bytes={len(data)}")
