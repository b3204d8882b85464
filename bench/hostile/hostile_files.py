#!/usr/bin/env python3
"""Writes the hostile files of the bounds benchmark: template files and engine payloads whose
size or shape once made linewright-cli slow, hungry or abort. Nothing here is committed; the
files are made again on every run (about 1.4 GB in all with --full, 60 MB without).

Usage: hostile_files.py OUT_FOLDER [--full]
Prints one line per case: NAME<TAB>KIND<TAB>FILE, KIND being "render" (a template file for
`linewright-cli render`) or "invoke:COMMAND" (a payload on standard input).
"""
import base64
import json
import random
import struct
import sys
import zlib
from pathlib import Path

MB = 1024 * 1024
MARGINS = {"top": 20, "bottom": 20, "left": 20, "right": 20}


def png(width, height, pixel=lambda x, y: (40, 90, 160)):
    """An 8-bit RGB PNG; `pixel` gives each pixel's colour."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    return png_from_rows(width, height, bytes(rows))


def png_from_rows(width, height, raw, colour_type=2):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def flat_png(side):
    """A side x side grey picture: a few hundred bytes of file, side * side pixels decoded."""
    row = b"\x00" + b"\x80" * side
    return png_from_rows(side, side, row * side, colour_type=0)


def noise_png(side, seed=1):
    """A side x side RGB picture of pseudo-random noise: about 3 * side * side bytes of file."""
    rng = random.Random(seed)
    raw = b"".join(b"\x00" + rng.randbytes(side * 3) for _ in range(side))
    return png_from_rows(side, side, raw)


def template(**lists):
    body = {"lineSpacing": 10, "margins": MARGINS}
    body.update(lists)
    return {"version": "1.0", "template": body, "metadata": {}}


def qr(size, data="https://example.org", x=0, y=0, **extra):
    options = {"data": data, "size": size, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255],
               "error_correction": "M", "shape": "square"}
    options.update(extra)
    return {"type": "qr", "options": options, "position": {"x": x, "y": y}}


def text(value, x=10, y=10):
    return {"text": value, "font": "Helvetica", "font_size": 12, "color": [0, 0, 0], "position": {"x": x, "y": y}}


def image(picture, width=None, height=None, x=0, y=0):
    element = {"image_data_base64": base64.b64encode(picture).decode(), "position": {"x": x, "y": y}}
    if width is not None:
        element["width"] = width
    if height is not None:
        element["height"] = height
    return element


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f, separators=(",", ":"))


def write_template_with_text(path, before, raw_string, after):
    """A template whose text element holds `raw_string` exactly as written (escapes kept)."""
    with open(path, "w") as f:
        f.write(before)
        f.write(raw_string)
        f.write(after)


def escaped_text_template(path, megabytes):
    pairs = int(megabytes * MB) // 2
    head = json.dumps(template(textElements=[text("PLACEHOLDER")]), separators=(",", ":"))
    before, after = head.split("PLACEHOLDER")
    write_template_with_text(path, before, "\\n" * pairs, after)


def traced_svg(megabytes, paths=None):
    """An SVG of the tracer's shape (many small filled paths) of about `megabytes` MB, or of
    exactly `paths` paths."""
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="2048" viewBox="0 0 2048 2048">']
    size = len(parts[0])
    i = 0
    while (size < megabytes * MB) if paths is None else (i < paths):
        x, y = (i * 7) % 2040, (i * 13) % 2040
        p = '<path fill="#%06x" d="M%d %dC%d %d %d %d %d %dL%d %dZ"/>' % (
            (i * 2654435761) & 0xFFFFFF, x, y, x + 3, y, x + 5, y + 2, x + 6, y + 6, x, y + 6)
        parts.append(p)
        size += len(p)
        i += 1
    parts.append("</svg>")
    return "".join(parts)


def logo_array_text(count):
    """`count` byte numbers as JSON array text, written without building the list."""
    return "[" + ",".join(["137"] * count) + "]"


def make(out: Path, full: bool):
    out.mkdir(parents=True, exist_ok=True)
    scale = 1.0 if full else 0.1  # the ~200 MB files at a tenth of their size without --full
    cases = []

    def add(name, kind, path):
        cases.append((name, kind, path))

    p = out / "qr_100_codes_size_4096.json"
    write_json(p, template(qrCodeElements=[qr(4096, "code %d" % i) for i in range(100)]))
    add("100 QR codes of size 4096 (21 KB)", "render", p)

    p = out / "images_30_2px_at_1080mm.json"
    write_json(p, template(imageElements=[image(png(2, 2), width=1080) for _ in range(30)]))
    add("30 images of 2x2 px placed at 1080 mm", "render", p)

    p = out / "images_flat_5000px.json"
    side_file = flat_png(5000)
    count = max(1, int(200 * MB * scale) // (len(side_file) * 4 // 3 + 200))
    write_json(p, template(imageElements=[image(side_file, width=20) for _ in range(count)]))
    add("%d flat 5000x5000 px pictures (%.0f MB)" % (count, p.stat().st_size / MB), "render", p)

    p = out / "images_noise_base64.json"
    picture = noise_png(1800)
    count = max(1, int(200 * MB * scale) // (len(picture) * 4 // 3))
    write_json(p, template(imageElements=[image(picture, width=40) for _ in range(count)]))
    add("%d noise pictures of 1800 px (%.0f MB of base64)" % (count, p.stat().st_size / MB), "render", p)

    p = out / "many_text_elements.json"
    count = int(200 * MB * scale) // 120
    write_json(p, template(textElements=[text("line %d" % i, x=i % 150, y=i % 250) for i in range(count)]))
    add("%d text elements (%.0f MB)" % (count, p.stat().st_size / MB), "render", p)

    p = out / "many_small_qr_codes.json"
    count = int(200 * MB * scale) // 220
    write_json(p, template(qrCodeElements=[qr(60, "q%d" % i, x=i % 150, y=i % 250) for i in range(count)]))
    add("%d QR codes of size 60 (%.0f MB)" % (count, p.stat().st_size / MB), "render", p)

    p = out / "long_strings.json"
    long_text = "abcdefghij" * (int(200 * MB * scale) // 30)
    write_json(p, template(textElements=[text(long_text)], watermark={
        "text": long_text, "font_size": 40, "color": [200, 200, 200], "opacity": 0.3, "angle": 45},
        qrCodeElements=[qr(200, long_text[:2000])]))
    add("text and watermark of %.0f MB each" % (len(long_text) / MB), "render", p)

    p = out / "logo_arrays.json"
    # Logos at the 5 MB limit, written as the arrays of numbers the file format keeps them in.
    per_logo = 5 * MB
    count = max(1, int(200 * MB * scale) // (per_logo * 4))
    with open(p, "w") as f:
        head = json.dumps(template(qrCodeElements=["SLOT"]), separators=(",", ":"))
        before, after = head.split('"SLOT"')
        f.write(before)
        for i in range(count):
            element = json.dumps(qr(200, "logo %d" % i, logo_data="LOGO"), separators=(",", ":"))
            a, b = element.split('"LOGO"')
            f.write(("," if i else "") + a + logo_array_text(per_logo) + b)
        f.write(after)
    add("%d QR logos of 5 MB as number arrays (%.0f MB)" % (count, p.stat().st_size / MB), "render", p)

    p = out / "logo_array_50m.json"
    numbers = int(50_000_000 * scale)
    with open(p, "w") as f:
        element = json.dumps(template(qrCodeElements=[qr(200, "x", logo_data="LOGO")]), separators=(",", ":"))
        a, b = element.split('"LOGO"')
        f.write(a + logo_array_text(numbers) + b)
    add("one logo_data array of %d numbers (%.0f MB)" % (numbers, p.stat().st_size / MB), "render", p)

    p = out / "svg_logo_53mb.json"
    write_json(p, template(qrCodeElements=[qr(300, "svg", logo_vectorized=True, logo_size_ratio=0.25,
                                              logo_vector_data=traced_svg(53 * (scale if not full else 1)))]))
    add("a traced SVG logo of %.0f MB" % (p.stat().st_size / MB), "render", p)

    p = out / "svg_logo_tiny_paths.json"
    write_json(p, template(qrCodeElements=[qr(300, "svg", logo_vectorized=True, logo_size_ratio=0.25,
                                              logo_vector_data=traced_svg(16 * (scale if not full else 1)))]))
    add("an SVG logo of %.0f MB in tiny paths" % (p.stat().st_size / MB), "render", p)

    # Every bound of the page reached at once, each just inside: 100 million pixels decoded, 62
    # million drawn, a vector logo of 49 900 elements, 4 MB of text.
    p = out / "every_bound_at_once.json"
    codes = [qr(1024, "code %d" % i) for i in range(4)]
    codes.append(qr(1024, "logo", error_correction="H", logo_vectorized=True, logo_size_ratio=0.25,
                    logo_vector_data=traced_svg(0, paths=49_900)))
    write_json(p, template(qrCodeElements=codes, imageElements=[image(side_file, width=20) for _ in range(4)],
                           textElements=[text("x" * (4 * MB - 100))]))
    add("every bound of a page reached at once", "render", p)

    for megabytes in (3.2, 20):
        p = out / ("escapes_%s_mb.json" % str(megabytes).replace(".", "_"))
        escaped_text_template(p, megabytes)
        add("%.1f MB of \\n escapes in a text" % megabytes, "render", p)

    p = out / "payload_image_array_20mb.json"
    count = 5 * MB
    with open(p, "w") as f:
        head = json.dumps({"template": {"line_spacing": 10, "margins": MARGINS,
                                        "image_elements": [{"image_data": "DATA", "position": {"x": 0, "y": 0}}]}},
                          separators=(",", ":"))
        a, b = head.split('"DATA"')
        f.write(a + logo_array_text(count) + b)
    add("generate_pdf payload with a %.0f MB image array" % (p.stat().st_size / MB), "invoke:generate_pdf", p)

    p = out / "payload_escapes_20mb.json"
    with open(p, "w") as f:
        head = json.dumps({"template": {"line_spacing": 10, "margins": MARGINS, "text_elements": [
            {"text": "TEXT", "font": "Helvetica", "font_size": 12, "color": [0, 0, 0],
             "position": {"x": 0, "y": 0}}]}}, separators=(",", ":"))
        a, b = head.split("TEXT")
        f.write(a + "\\n" * (10 * MB) + b)
    add("generate_pdf payload with 20 MB of \\n escapes", "invoke:generate_pdf", p)

    p = out / "payload_text_elements_20mb.json"
    element = {"text": "x", "font": "Helvetica", "font_size": 12, "color": [0, 0, 0], "position": {"x": 1, "y": 1}}
    count = 20 * MB // len(json.dumps(element, separators=(",", ":")))
    write_json(p, {"template": {"line_spacing": 10, "margins": MARGINS, "text_elements": [element] * count}})
    add("generate_pdf payload of %d text elements (20 MB)" % count, "invoke:generate_pdf", p)

    p = out / "payload_qr_logo_20mb.json"
    with open(p, "w") as f:
        head = json.dumps({"options": {"data": "x", "size": 300, "foreground_color": [0, 0, 0],
                                       "background_color": [255, 255, 255], "error_correction": "H",
                                       "shape": "square", "logo_data": "DATA"}}, separators=(",", ":"))
        a, b = head.split('"DATA"')
        f.write(a + logo_array_text(5 * MB) + b)
    add("generate_qr_code payload with a 20 MB logo array", "invoke:generate_qr_code", p)
    return cases


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for name, kind, path in make(Path(sys.argv[1]), "--full" in sys.argv[2:]):
        print("%s\t%s\t%s" % (name, kind, path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
