"""Peers of bench_qr, same data and sizes: python-qrcode (plain and styled) and segno (plain PNG).

Prints one JSON object of median milliseconds. Usage: peer_qr.py LOGO.png
"""
import io
import json
import statistics
import sys
import time

import qrcode
import segno
from qrcode.image.styledpil import StyledPilImage
from qrcode.image.styles.colormasks import HorizontalGradiantColorMask
from qrcode.image.styles.moduledrawers.pil import RoundedModuleDrawer

URL_50 = "https://linewright.example/letters/2026/bench-qr01"
LEVELS = {"M": qrcode.constants.ERROR_CORRECT_M, "H": qrcode.constants.ERROR_CORRECT_H}


def median_ms(fn, min_seconds=2.0, min_runs=5):
    """Median wall-clock and CPU milliseconds per call."""
    wall, cpu = [], []
    start = time.perf_counter()
    while len(wall) < min_runs or time.perf_counter() - start < min_seconds:
        w0, c0 = time.perf_counter(), time.process_time()
        fn()
        cpu.append((time.process_time() - c0) * 1000.0)
        wall.append((time.perf_counter() - w0) * 1000.0)
    return {"real": statistics.median(wall), "cpu": statistics.median(cpu)}


def box_for(version, size):
    # Same module arithmetic as ours: whole-pixel modules covering `size`, quiet zone of 4.
    modules = 17 + 4 * version + 8
    return -(-size // modules)


def qrcode_png(size, level, styled, logo):
    qr = qrcode.QRCode(error_correction=LEVELS[level], border=4)
    qr.add_data(URL_50)
    qr.make(fit=True)
    qr.box_size = box_for(qr.version, size)
    if styled:
        img = qr.make_image(
            image_factory=StyledPilImage,
            module_drawer=RoundedModuleDrawer(),
            color_mask=HorizontalGradiantColorMask((255, 255, 255), (20, 60, 160), (200, 40, 90)),
            embeded_image_path=logo,
        )
    else:
        img = qr.make_image()
    img = img.resize((size, size))
    out = io.BytesIO()
    img.save(out, format="PNG")
    return out.getvalue()


def segno_png(size, level):
    code = segno.make(URL_50, error=level.lower(), micro=False, boost_error=False)
    out = io.BytesIO()
    code.save(out, kind="png", scale=box_for(code.version, size), border=4)
    return out.getvalue()


def main():
    logo = sys.argv[1]
    result = {
        "qrcode_plain_200_M": median_ms(lambda: qrcode_png(200, "M", False, None)),
        "segno_200_M": median_ms(lambda: segno_png(200, "M")),
        "qrcode_styled_500_H": median_ms(lambda: qrcode_png(500, "H", True, logo)),
        "segno_500_H": median_ms(lambda: segno_png(500, "H")),
    }
    print(json.dumps(result))


if __name__ == "__main__":
    main()
