"""The letterhead page of bench_pdf_images built with reportlab, python-qrcode and svglib.

usage: reportlab_letterhead.py INPUT_DIR OUT.pdf
The same work as ours: the photos are reduced in the JPEG decoder and resampled (Lanczos) to
the pixel size ours embeds, then compressed losslessly; the logo PNG, the SVG and the photos are
decoded from bytes in memory. The timed span is ours too: inputs in memory to PDF bytes in
memory (reading the input files and writing the PDF file are outside it).
Prints one line: build_ms, build_cpu_ms, bytes, peak_rss_kb."""
import io
import math
import os
import resource
import sys
import time

import qrcode
from PIL import Image
from qrcode.image.styledpil import StyledPilImage
from qrcode.image.styles.colormasks import SquareGradiantColorMask
from qrcode.image.styles.moduledrawers.pil import CircleModuleDrawer, RoundedModuleDrawer, SquareModuleDrawer
from reportlab.graphics import renderPDF
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.lib.utils import ImageReader
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas
from svglib.svglib import svg2rlg

src, out = sys.argv[1], sys.argv[2]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def read(name):
    with open(os.path.join(src, name), "rb") as f:
        return f.read()


photo1, photo2, logo_png_bytes, logo_svg_bytes = read("photo1.jpg"), read("photo2.jpg"), read("logo.png"), read("logo.svg")

start, cpu_start = time.perf_counter(), time.process_time()
logo_png = Image.open(io.BytesIO(logo_png_bytes))
MARGIN = 20
SIZE_PX = 140
SIDE = SIZE_PX / 3.7795277  # mm


def qr_image(data, level, drawer, logo=None, mask=None, see_through=False):
    q = qrcode.QRCode(error_correction=level, border=4)
    q.add_data(data)
    q.make(fit=True)
    box = max(1, -(-SIZE_PX // (q.modules_count + 8)))  # whole-pixel modules, then scaled once
    q.box_size = box
    kwargs = {"image_factory": StyledPilImage, "module_drawer": drawer}
    if logo:
        kwargs["embeded_image"] = logo
    if mask:
        kwargs["color_mask"] = mask
    img = q.make_image(**kwargs).get_image().convert("RGB").resize((SIZE_PX, SIZE_PX), Image.NEAREST)
    if see_through:
        img = img.convert("RGBA")
        img.putdata([(r, g, b, 0) if (r, g, b) == (255, 255, 255) else (r, g, b, 255) for r, g, b, _ in img.getdata()])
    return img


pdf = io.BytesIO()
c = canvas.Canvas(pdf, pagesize=A4, pageCompression=1)
c.setTitle("Template")
# Ruled lines as in the page: 8 mm apart, starting 130 mm below the top margin.
c.setStrokeColorRGB(0, 0, 0)
c.setLineWidth(0.5)
y = 297 - MARGIN - 130
while y - 8 >= MARGIN:
    c.line(MARGIN * mm, y * mm, (210 - MARGIN) * mm, y * mm)
    y -= 8

L, M, Q, H = (qrcode.constants.ERROR_CORRECT_L, qrcode.constants.ERROR_CORRECT_M,
              qrcode.constants.ERROR_CORRECT_Q, qrcode.constants.ERROR_CORRECT_H)
codes = [
    (qr_image("https://example.com/contact", M, SquareModuleDrawer()), 0),
    (qr_image("https://example.com/shop", H, CircleModuleDrawer(), logo=logo_png), 44),
    (qr_image("https://example.com/blog", H, RoundedModuleDrawer()), 88),
    (qr_image("mailto:letters@example.com", Q, CircleModuleDrawer(),
              mask=SquareGradiantColorMask(back_color=(255, 255, 255), center_color=(20, 60, 140),
                                           edge_color=(120, 20, 80)), see_through=True), 132),
]
for img, x in codes:
    c.drawImage(ImageReader(img), (MARGIN + x) * mm, (MARGIN + 220) * mm, SIDE * mm, SIDE * mm, mask="auto")

# The vector logo over the third code, its longer side a quarter of the code's side.
drawing = svg2rlg(io.BytesIO(logo_svg_bytes))
scale = 0.25 * SIDE * mm / max(drawing.width, drawing.height)
drawing.scale(scale, scale)
lx = (MARGIN + 88 + SIDE / 2) * mm - drawing.width * scale / 2
ly = (MARGIN + 220 + SIDE / 2) * mm - drawing.height * scale / 2
renderPDF.draw(drawing, c, lx, ly)

for family in ("Bitter", "Cabin", "Comfortaa"):
    pdfmetrics.registerFont(TTFont(family, os.path.join(root, "resources", "fonts", family + "-400-normal.ttf")))
c.setFillColorRGB(20 / 255, 30 / 255, 60 / 255)
for text, font, size, x, y in (("Anna Example", "Bitter", 20, 0, 205), ("12 Harbour Road, Seaton", "Bitter", 10, 0, 199),
                               ("Letters and small notes", "Cabin", 12, 0, 192), ("Tel. 0123 456 789", "Cabin", 10, 100, 199),
                               ("Written by hand, with care", "Comfortaa", 11, 100, 192),
                               ("Page one of one", "Comfortaa", 9, 100, 205)):
    c.setFont(font, size)
    c.drawString((MARGIN + x) * mm, (MARGIN + y) * mm, text)

# Photos at the automatic size of the page (75 x 50 mm), embedded as ours embeds them: 300 pixels
# per inch (886 x 591), reduced in the decoder to at least twice that, then Lanczos-resampled.
PHOTO_PX = (math.ceil(75 * 300 / 25.4 - 0.01), math.ceil(50 * 300 / 25.4 - 0.01))
for data, x in ((photo1, 0), (photo2, 90)):
    photo = Image.open(io.BytesIO(data))
    photo.draft("RGB", (2 * PHOTO_PX[0], 2 * PHOTO_PX[1]))
    photo = photo.convert("RGB").resize(PHOTO_PX, Image.LANCZOS)
    c.drawImage(ImageReader(photo), (MARGIN + x) * mm, (MARGIN + 135) * mm, 75 * mm, 50 * mm)

# Watermark: Helvetica 60 pt, lightened colour, 45 degrees about its start point.
opacity = 0.25
c.saveState()
c.setFillColorRGB(*(v / 255 * opacity + (1 - opacity) for v in (120, 120, 140)))
c.setFont("Helvetica", 60)
c.translate(297.63824 - len("LETTERHEAD") * 60 * 0.3, 420.9455)
c.rotate(45)
c.drawString(0, 0, "LETTERHEAD")
c.restoreState()
c.showPage()
c.save()
pdf_bytes = pdf.getvalue()

build_ms = (time.perf_counter() - start) * 1000
cpu_ms = (time.process_time() - cpu_start) * 1000
with open(out, "wb") as f:
    f.write(pdf_bytes)
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
print(f"build_ms={build_ms:.1f} build_cpu_ms={cpu_ms:.1f} bytes={len(pdf_bytes)} peak_rss_kb={peak}")
