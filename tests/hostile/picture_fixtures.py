"""Small pictures made at test time for the hostile-input table, and checks of what a PDF shows.

PNG, BMP, PPM and SVG are written here byte by byte; JPEG, GIF, TIFF and WebP come from ffmpeg
(a set-up package), which encodes them as real programs do.
"""
import base64
import json
import shutil
import struct
import subprocess
import tempfile
import zlib
from pathlib import Path


def png(width, height, rgb=(0, 0, 0)):
    """A flat-coloured RGB PNG; large sides stay small files (one row is compressed repeatedly)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    deflate = zlib.compressobj(9)
    parts = [deflate.compress(row) for _ in range(height)]
    parts.append(deflate.flush())
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", b"".join(parts)) + chunk(b"IEND", b""))


def png_header_only(width, height):
    """A PNG that announces width x height but holds one byte of pixel data: a decompression bomb
    as far as any reader that trusts its header is concerned."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\x00")) + chunk(b"IEND", b""))


def bmp(width, height, rgb=(0, 0, 0)):
    """An uncompressed 24-bit BMP, rows padded to four bytes."""
    stride = (width * 3 + 3) & ~3
    row = bytes(rgb[::-1]) * width + b"\x00" * (stride - width * 3)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def ppm(width, height, rgb=(0, 0, 0)):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb) * (width * height)


def ffmpeg_picture(suffix, width=64, height=48, extra=()):
    """ffmpeg's test pattern (colour bars, gradients) encoded as `suffix` ("jpg", "gif", "tif", "webp")."""
    folder = Path(tempfile.mkdtemp(prefix="linewright-picture-"))
    try:
        out = folder / ("picture." + suffix)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=%dx%d" % (width, height),
                        "-frames:v", "1", *extra, str(out)], check=True)
        return out.read_bytes()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def svg(inner, width=64, height=64):
    return ("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
            "width='%d' height='%d'>%s</svg>" % (width, height, inner)).encode()


def svg_image(href, width=64, height=64, attribute="xlink:href"):
    return "<image x='0' y='0' width='%d' height='%d' %s='%s'/>" % (width, height, attribute, href)


def data_url(payload, media="image/svg+xml"):
    return "data:%s;base64,%s" % (media, base64.b64encode(payload).decode())


def nested(document, depth, width=64, height=64):
    """`document` embedded `depth` times, each level an SVG whose one <image> holds the level below."""
    for _ in range(depth):
        document = svg(svg_image(data_url(document), width, height), width, height)
    return document


QR_OPTIONS = {"data": "https://example.org/letters/2024/spring-edition", "size": 200,
              "foreground_color": [0, 0, 0], "background_color": [255, 255, 255],
              "error_correction": "H", "shape": "square"}


def template_file(path, qr_options=None, images=(), vector_logo=None):
    """A template file (the window's format) with one QR code and the given image elements."""
    template = {"lineSpacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20}}
    if qr_options is not None or vector_logo is not None:
        options = dict(QR_OPTIONS)
        options.update(qr_options or {})
        if vector_logo is not None:
            options.update({"logo_vectorized": True, "logo_vector_data": vector_logo.decode(), "logo_size_ratio": 0.3})
        template["qrCodeElements"] = [{"type": "qr", "id": "qr-1", "options": options, "position": {"x": 10, "y": 10}}]
    if images:
        template["imageElements"] = [
            {"image_data_base64": base64.b64encode(b).decode() if isinstance(b, bytes) else b,
             "width": 60, "height": 60, "position": {"x": 20 + 70 * i, "y": 120}}
            for i, b in enumerate(images)]
    path.write_text(json.dumps({"version": "1.0", "template": template, "metadata": {}}))
    return path


def with_logo(logo):
    return {"logo_data": list(logo), "logo_size_ratio": 0.3}


def qr_arguments(logo=None, **changes):
    options = dict(QR_OPTIONS)
    options.update(changes)
    if logo is not None:
        options.update(with_logo(logo))
    return json.dumps({"options": options}).encode()


def page_colours(pdf, dpi=30):
    """The set of (r, g, b) colours of the PDF's first page as pdftoppm draws it."""
    folder = Path(tempfile.mkdtemp(prefix="linewright-page-"))
    try:
        run = subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-singlefile", str(pdf), str(folder / "page")],
                             capture_output=True)
        if run.returncode != 0:
            raise RuntimeError("pdftoppm failed: " + run.stderr.decode(errors="replace"))
        data = (folder / "page.ppm").read_bytes()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maxval, with comments and white space between
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    pixels = data[at + 1:]
    return {tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)}


def near(colour, colours, tolerance=24):
    return any(all(abs(a - b) <= tolerance for a, b in zip(colour, c)) for c in colours)
