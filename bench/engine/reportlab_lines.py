"""The same lines-only page as linewright-cli's generate_pdf, built with reportlab."""
import sys
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.pdfgen import canvas

out = sys.argv[1]
c = canvas.Canvas(out, pagesize=A4, pageCompression=1)
c.setTitle("Template")
c.setStrokeColorRGB(0, 0, 0)
c.setLineWidth(0.5)
top, bottom, left, right, spacing = 20, 20, 20, 20, 10
y = 297 - top
count = int((297 - top - bottom) / spacing)
for i in range(count):
    yy = (y - i * spacing) * mm
    c.line(left * mm, yy, (210 - right) * mm, yy)
c.showPage()
c.save()
