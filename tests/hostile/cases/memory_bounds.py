"""Work and memory bounded by what a page can show, and allocation failures that end in a message.

Each file is the smallest that shows its fault: text full of escapes (once read in quadratic
time), logo lists and element lists that a JSON value makes many times larger, QR codes and
pictures larger than the page, a vector logo and texts beyond what a page may hold; and two runs
under an address-space limit that no build fits in, which must end in "not enough memory" and
exit 1 rather than an abort. The files are made here, at test time.
"""
import base64
import json
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402

MB = 1024 * 1024
GIB = 1024 * MB
MARGINS = {"top": 20, "bottom": 20, "left": 20, "right": 20}


def template(**lists):
    body = {"lineSpacing": 10, "margins": MARGINS}
    body.update(lists)
    return {"version": "1.0", "template": body}


def qr(size, data, **extra):
    options = {"data": data, "size": size, "foreground_color": [0, 0, 0], "background_color": [255, 255, 255],
               "error_correction": "M", "shape": "square"}
    options.update(extra)
    return {"type": "qr", "options": options, "position": {"x": 0, "y": 0}}


def text(value):
    return {"text": value, "font": "Helvetica", "font_size": 12, "color": [0, 0, 0], "position": {"x": 10, "y": 10}}


def flat_png(side=2):
    """A side x side RGB PNG of one colour (a few kilobytes even when large)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"\x00" + b"\x20\x60\xa0" * side
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows * side, 9)) + chunk(b"IEND", b""))


def write(path: Path, value) -> Path:
    path.write_text(json.dumps(value, separators=(",", ":")))
    return path


def with_raw(path: Path, value, slot: str, raw: str) -> Path:
    """`value` as JSON text with the string `slot` replaced by `raw` (escapes, long number lists)."""
    text = json.dumps(value, separators=(",", ":"))
    assert text.count('"%s"' % slot) == 1
    path.write_text(text.replace('"%s"' % slot, raw))
    return path


def byte_list(count):
    return "[" + ",".join(["7"] * count) + "]"


def cases(work: Path):
    rows = []

    # 6 MB of \n escapes: once 130 s (each escape searched the rest of the string again); the
    # time limit here only guards against that hang, the speed itself is measured in bench/hostile.
    escapes = with_raw(work / "escapes.json", template(textElements=[text("SLOT")]), "SLOT",
                       '"' + "\\n" * (3 * MB) + '"')
    rows.append(Case("6 MB of \\n escapes in a text are read in one pass", ["render", escapes, "-o", work / "escapes.pdf"],
                     0, stderr=r"Wrote .*escapes\.pdf", timeout=30, address_space=GIB))

    # A logo one number past 5.72 MB: refused where it is, while it is read.
    logo = with_raw(work / "logo_list.json", template(qrCodeElements=[qr(200, "x", logo_data="SLOT")]), "SLOT",
                    byte_list(6_000_000))
    rows.append(Case("a logo list past 5 MB in a template file is refused as it is read", ["render", logo], 1,
                     stderr=r"Failed to load template: Invalid template preset file format\n"
                            r"template\.qrCodeElements\[0\]\.options\.logo_data: Logo data size \(5\.72 MB\) exceeds "
                            r"maximum allowed size \(5\.00 MB\)", address_space=GIB))
    qr_args = json.dumps({"options": dict(qr(200, "x")["options"], logo_data="SLOT")}, separators=(",", ":"))
    rows.append(Case("a logo list past 5 MB in generate_qr_code is refused as it is read",
                     ["invoke", "generate_qr_code"], 1,
                     stdin=qr_args.replace('"SLOT"', byte_list(6_000_000)).encode(),
                     stderr=r"^options\.logo_data: Logo data size \(5\.72 MB\) exceeds maximum allowed size \(5\.00 MB\)",
                     address_space=GIB))

    # 100 000 small elements: a million JSON values, refused before they are all read.
    many = write(work / "many_texts.json", template(textElements=[text("t")] * 100_000))
    rows.append(Case("a template of 100000 text elements is refused while read", ["render", many], 1,
                     stderr=r"Invalid template preset file format\nthe text holds more than 1000000 JSON values",
                     address_space=GIB))

    # Codes wider than the page are printed from the page's 3508 pixels a side: five fit a page.
    codes = write(work / "big_codes.json", template(qrCodeElements=[qr(4096, "code %d" % i) for i in range(20)]))
    rows.append(Case("20 QR codes of size 4096: the sixth passes what a page may draw", ["render", codes], 1,
                     stderr=r"Failed to export PDF: QR code 6 \(\"code 5\"\): the pictures drawn for this page would "
                            r"come to 73\.8 million pixels, more than the 64 million a page may hold",
                     address_space=GIB))

    # Pictures are never drawn from more pixels than their files hold: tiny pictures placed a metre
    # wide cost nothing (they once took 1.5 GB), large ones are charged to the page.
    picture = base64.b64encode(flat_png()).decode()
    pictures = write(work / "tiny_pictures.json", template(imageElements=[
        {"image_data_base64": picture, "width": 1080, "position": {"x": 0, "y": 0}} for _ in range(30)]))
    rows.append(Case("30 pictures of 2 x 2 px placed at 1080 mm are drawn from their own pixels",
                     ["render", pictures], 0, stderr=r"Wrote .*tiny_pictures\.pdf", address_space=GIB))
    picture = base64.b64encode(flat_png(2000)).decode()
    pictures = write(work / "big_pictures.json", template(imageElements=[
        {"image_data_base64": picture, "width": 1080, "position": {"x": 0, "y": 0}} for _ in range(30)]))
    rows.append(Case("30 pictures of 2000 x 2000 px placed at 1080 mm: the 17th passes what a page may draw",
                     ["render", pictures], 1,
                     stderr=r"Failed to export PDF: Image 17: the pictures drawn for this page would come to "
                            r"68 million pixels, more than the 64 million a page may hold", address_space=GIB))

    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">' +
           '<path d="M1 1H9V9H1Z" fill="#123456"/>' * (17 * MB // 38) + "</svg>")
    vector = write(work / "vector_logo.json", template(qrCodeElements=[
        qr(300, "logo", error_correction="H", logo_vectorized=True, logo_size_ratio=0.3, logo_vector_data=svg)]))
    rows.append(Case("a vector logo of 17 MB is refused before it is read", ["render", vector], 1,
                     stderr=r"QR code 1 \(\"logo\"\): the vector logos of this page would come to 17\.00 MB of SVG "
                            r"text, more than the 16\.00 MB a page may hold", address_space=GIB))

    texts = write(work / "long_text.json", template(textElements=[text("abcde" * MB)]))
    rows.append(Case("a text of 5 MB is refused before it is drawn", ["render", texts], 1,
                     stderr=r"The texts of this page hold 5\.00 MB, more than the 4\.00 MB a page may hold",
                     address_space=GIB))

    # Out of memory on the main thread (reading standard input) and in the build's worker: an
    # address space that the program starts in (about 16 MB, no Qt library being loaded) but that
    # the work does not fit (this code needs about 125 MB).
    zeros = work / "zeros.bin"
    with open(zeros, "wb") as f:
        f.truncate(200 * MB)  # a sparse file: read as zeros, stored as nothing
    rows.append(Case("200 MB of arguments in a 160 MB address space: not enough memory, exit 1",
                     ["invoke", "generate_pdf"], 1, stdin_path=zeros,
                     stderr=r"^Failed to read the arguments: not enough memory to read them\n$",
                     address_space=160 * MB))
    page = write(work / "one_code.json", template(qrCodeElements=[qr(877, "a large code", transparency=50)]))
    rows.append(Case("a build that does not fit a 64 MB address space: not enough memory, exit 1",
                     ["render", page, "-o", work / "one_code.pdf"], 1,
                     stderr=r"Failed to export PDF: PDF generation task failed: not enough memory to build the PDF\n$",
                     address_space=64 * MB, check=lambda run: None if not (work / "one_code.pdf").exists()
                     else "a PDF was written"))
    return rows
