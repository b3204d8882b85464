"""Drawings inside drawings: an SVG whose <image> holds another SVG as a data: URL.

Qt draws such an inner drawing with the same SVG renderer, which reads the files an <image> names;
so a local picture planted beside the template, of a colour nothing else on the page has, must
never reach the page however deep it is referenced. Every PDF a row writes is drawn with pdftoppm
and scanned for that colour; the rows that draw an allowed embedded picture of the same colour show
that the scan sees it.
"""
import gzip
import json
import sys
import urllib.parse
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402
import picture_fixtures as pf  # noqa: E402

PLANTED = (0x12, 0xEE, 0x34)  # a green no page element has
LEVELS = r"in the drawing embedded at level %d: "


def colour_check(out, expect_colour):
    """The run's PDF, when one was written, shows the planted colour exactly when expected."""
    def check(run):
        if not out.exists():
            return "no PDF was written" if expect_colour else None
        present = pf.near(PLANTED, pf.page_colours(out))
        if present and not expect_colour:
            return "the planted local picture's colour is on the page"
        if expect_colour and not present:
            return "the embedded picture's colour is not on the page (the scan would miss a leak)"
        return None
    return check


def no_output(out):
    return lambda run: ("%s was written" % out.name) if out.exists() else None


def cases(work: Path):
    planted = work / "planted.png"
    planted.write_bytes(pf.png(16, 16, PLANTED))
    # Files a reference could name relative to the working folder (Qt opens such names there).
    (work / "DATA:planted.png").write_bytes(pf.png(16, 16, PLANTED))
    (work / "#planted").write_bytes(pf.png(16, 16, PLANTED))

    reads_file = pf.svg(pf.svg_image(str(planted)))
    reads_file_href = pf.svg(pf.svg_image(str(planted), attribute="href"))
    embeds_picture = pf.svg(pf.svg_image(pf.data_url(pf.png(16, 16, PLANTED), "image/png")))
    refused = r"reference to \"%s\" outside the document is not allowed" % str(planted).replace(".", r"\.")
    rows = []

    def render_vector_logo(name, logo, exit_code, stderr, colour=False, **extra):
        slug = "vector_logo_%d" % len(rows)
        template = pf.template_file(work / (slug + ".json"), vector_logo=logo)
        out = work / (slug + ".pdf")
        rows.append(Case("vector logo: " + name, ["render", template, "-o", out], exit_code, stderr=stderr,
                         check=colour_check(out, colour), **extra))

    for depth in (1, 2):
        level = LEVELS % depth
        doc = pf.nested(reads_file, depth)
        render_vector_logo("reads a local file at depth %d" % depth, doc, 1, level + refused)
        render_vector_logo("reads a local file by href at depth %d" % depth, pf.nested(reads_file_href, depth), 1,
                           level + refused)
        render_vector_logo("embeds a picture at depth %d" % depth, pf.nested(embeds_picture, depth), 0,
                           r"Wrote .*\.pdf", colour=True)

        # The same drawing as a raster logo's bytes: generate_pdf, generate_qr_code, vectorize_logo.
        options = dict(pf.QR_OPTIONS, **pf.with_logo(doc))
        page = {"template": {"line_spacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20},
                             "qr_codes": [{"options": options, "position": {"x": 10, "y": 10}}]}}
        out = work / ("raster_logo_%d.pdf" % depth)
        rows.append(Case("raster logo in generate_pdf at depth %d" % depth, ["invoke", "generate_pdf", "--out", out],
                         1, stdin=json.dumps(page).encode(),
                         stderr=r"QR code 1 \(\"https://example\.org/letters/20…\"\): Failed to decode logo "
                                r"image data: SVG picture refused: " + level + refused,
                         check=colour_check(out, False)))
        out = work / ("qr_logo_%d.png" % depth)
        rows.append(Case("generate_qr_code logo at depth %d" % depth, ["invoke", "generate_qr_code", "--out", out], 1,
                         stdin=pf.qr_arguments(doc), stderr=r"SVG picture refused: " + level + refused,
                         check=no_output(out)))
        rows.append(Case("vectorize_logo at depth %d" % depth, ["invoke", "vectorize_logo"], 1,
                         stdin=json.dumps({"logoData": list(doc)}).encode(),
                         stderr=r"Failed to load logo image: SVG picture refused: " + level + refused))
        # An image element holding the drawing: SVG is not a picture format of image elements.
        template = pf.template_file(work / ("svg_image_%d.json" % depth), images=[doc])
        out = work / ("svg_image_%d.pdf" % depth)
        rows.append(Case("SVG image element at depth %d" % depth, ["render", template, "-o", out], 1,
                         stderr=r"Image 1: Failed to decode image: the picture is in SVG format; images must be "
                                r"PNG, JPEG, GIF or WebP", check=colour_check(out, False)))

    # References Qt opens as files although they look like something else.
    render_vector_logo("upper-case DATA: reference", pf.nested(pf.svg(pf.svg_image("DATA:planted.png")), 1), 1,
                       LEVELS % 1 + r"reference to \"DATA:planted\.png\" outside the document is not allowed")
    render_vector_logo("fragment on <image>", pf.svg(pf.svg_image("#planted")), 1,
                       r"reference to \"#planted\" outside the document is not allowed")
    render_vector_logo("upper-case DATA: at the top", pf.svg(pf.svg_image("DATA:planted.png")), 1,
                       r"reference to \"DATA:planted\.png\" outside the document is not allowed")

    # Other ways of holding a drawing, and the bounds.
    percent = pf.svg(pf.svg_image("data:image/svg+xml," + urllib.parse.quote(reads_file.decode())))
    render_vector_logo("percent-encoded inner drawing", percent, 1, LEVELS % 1 + refused)
    compressed = pf.svg(pf.svg_image(pf.data_url(gzip.compress(reads_file), "image/svg+xml")))
    render_vector_logo("compressed inner drawing", compressed, 1, LEVELS % 1 + r"compressed SVG cannot be checked")
    render_vector_logo("embeds a picture at depth 4", pf.nested(embeds_picture, 4), 0, r"Wrote .*\.pdf", colour=True)
    render_vector_logo("embeds a picture at depth 5", pf.nested(embeds_picture, 5), 1,
                       LEVELS % 4 + r"drawings embedded more than 4 levels deep are not allowed")
    # Text inside an inner drawing: Qt's font database would abort a process without a window.
    render_vector_logo("text in an inner drawing", pf.nested(pf.svg("<text x='2' y='20'>Ada</text>"), 1), 1,
                       LEVELS % 1 + r"text elements cannot be drawn without the graphical application's fonts")
    # Qt keeps every embedded picture decoded while it draws: ten 5000 x 5000 pictures in a drawing
    # of 1 MB held 1 GB for 5.5 s before.
    big = pf.data_url(pf.png(5000, 5000, (30, 30, 200)), "image/png")
    render_vector_logo("embedded pictures beyond the decoding limit", pf.svg("".join(pf.svg_image(big) for _ in range(10))),
                       1, r"the embedded pictures take more than \d+\.\d MB decoded, above the limit of 512 MB",
                       timeout=30)
    return rows
