"""Pictures that are cut short, in formats the window does not offer, too large to decode, or that
cannot be decoded at all, as image elements and as QR logos."""
import base64
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from hostile_test import Case  # noqa: E402
import picture_fixtures as pf  # noqa: E402

CODE = r"QR code 1 \(\"https://example\.org/letters/20…\"\): "
DAMAGED = r"the picture is damaged \(the %s file ends before the picture does\)"
LOGO_FAILED = r"Failed to decode logo image data: "


def no_output(out):
    return lambda run: ("%s was written" % out.name) if out.exists() else None


def has_output(out):
    return lambda run: None if out.exists() else "%s was not written" % out.name


def cases(work: Path):
    rows = []
    counter = iter(range(10 ** 6))

    def render(name, exit_code, stderr, images=(), qr_options=None, **extra):
        slug = "picture_%d" % next(counter)
        template = pf.template_file(work / (slug + ".json"), qr_options=qr_options, images=images)
        out = work / (slug + ".pdf")
        rows.append(Case(name, ["render", template, "-o", out], exit_code, stderr=stderr,
                         check=None if exit_code == 0 else no_output(out), **extra))

    jpeg = pf.ffmpeg_picture("jpg", 96, 64)
    gif = pf.ffmpeg_picture("gif", 96, 64)
    webp = pf.ffmpeg_picture("webp", 96, 64)
    png = pf.png(96, 64, (200, 30, 30))
    bmp = pf.bmp(96, 64, (30, 30, 200))

    # Cut short at several places: image elements (JPEG, PNG, GIF, WebP) name the element, QR logos
    # (BMP too: logos take any format the decoder reads) name the code. A cut that leaves the
    # picture whole (PNG's last checksum, GIF's trailer byte) is no damage: Qt reads those files.
    # (The GoogleTest table in tests/image cuts every format at many more places.)
    def cuts(data):
        return sorted({len(data) // 2, len(data) - 40})

    for kind, data in (("JPEG", jpeg), ("PNG", png), ("GIF", gif), ("WebP", webp)):
        render("%s image complete" % kind, 0, r"Wrote .*\.pdf", images=[data])
        for cut in cuts(data) + ([len(data) - 1] if kind in ("JPEG", "WebP") else []):
            render("%s image cut at byte %d of %d" % (kind, cut, len(data)), 1,
                   r"Image 1: Failed to decode image: " + DAMAGED % kind, images=[data[:cut]])
    render("PNG image without the last byte of its end checksum", 0, r"Wrote .*\.pdf", images=[png[:-1]])
    render("GIF image without its trailer byte", 0, r"Wrote .*\.pdf", images=[gif[:-1]])
    for kind, data in (("BMP", bmp), ("JPEG", jpeg), ("GIF", gif)):
        render("%s logo complete" % kind, 0, r"Wrote .*\.pdf", qr_options=pf.with_logo(data))
        cut = len(data) * 2 // 3
        render("%s logo cut at byte %d of %d" % (kind, cut, len(data)), 1, CODE + LOGO_FAILED + DAMAGED % kind,
               qr_options=pf.with_logo(data[:cut]))
    rows.append(Case("vectorize_logo of a cut JPEG", ["invoke", "vectorize_logo"], 1,
                     stdin=json.dumps({"logoData": list(jpeg[:len(jpeg) // 2])}).encode(),
                     stderr=r"Failed to load logo image: " + DAMAGED % "JPEG"))
    # The second image is the damaged one: the message names it.
    render("second image damaged", 1, r"Image 2: Failed to decode image: " + DAMAGED % "JPEG",
           images=[png, jpeg[:len(jpeg) // 2]])

    # Formats Qt reads but the window neither offers nor shows.
    for kind, data in (("BMP", bmp), ("TIFF", pf.ffmpeg_picture("tif", 32, 32)), ("PPM", pf.ppm(8, 8)),
                       ("SVG", pf.svg("<rect width='10' height='10'/>"))):
        render("%s image element" % kind, 1,
               r"Image 1: Failed to decode image: the picture is in %s format; images must be PNG, JPEG, GIF or WebP"
               % kind, images=[data])

    # QR logos that cannot be decoded end the build, as check-qr and generate_qr_code refuse them.
    bomb = pf.png_header_only(100000, 100000)
    svg_text = pf.svg("<text y='20'>Ada</text>")
    for name, logo, reason in (
            ("garbage", b"\x00not a picture at all" * 20, LOGO_FAILED + r"Unsupported image format"),
            ("truncated PNG", png[:len(png) // 2], LOGO_FAILED + DAMAGED % "PNG"),
            ("100000-pixel bomb", bomb,
             r"Logo image dimensions \(100000x100000 pixels\) are too large\. Maximum allowed dimension is 10000"),
            ("refused SVG", svg_text, LOGO_FAILED + r"SVG picture refused: text elements cannot be drawn")):
        render("logo %s: render" % name, 1, CODE + reason, qr_options=pf.with_logo(logo))
        page = {"template": {"line_spacing": 10, "margins": {"top": 20, "bottom": 20, "left": 20, "right": 20},
                             "qr_codes": [{"options": dict(pf.QR_OPTIONS, **pf.with_logo(logo)),
                                           "position": {"x": 10, "y": 10}}]}}
        out = work / ("logo_%d.pdf" % next(counter))
        rows.append(Case("logo %s: generate_pdf" % name, ["invoke", "generate_pdf", "--out", out], 1,
                         stdin=json.dumps(page).encode(), stderr=CODE + reason, check=no_output(out)))
        rows.append(Case("logo %s: check-qr" % name, ["check-qr"], 1, stdin=pf.qr_arguments(logo), stderr=reason))
    # A vectorised code prints its vector logo: the raster one is not used, so not decoded.
    render("undecodable raster logo beside its vector form", 0, r"Wrote .*\.pdf",
           qr_options=dict(pf.with_logo(b"garbage"), logo_vectorized=True,
                           logo_vector_data=pf.svg("<rect width='64' height='64' fill='#123456'/>").decode()))

    # The decoding limit: the editor's 8000-pixel logos decode in every host (Qt's own default
    # stopped the command-line tool at about 5800 pixels); beyond the limit the message says so and
    # gives the limit. (Image elements of 6000 pixels: tests/image.)
    logo6000 = pf.png(6000, 6000, (20, 20, 160))
    out = work / "logo6000.png"
    rows.append(Case("6000 x 6000 logo: generate_qr_code", ["invoke", "generate_qr_code", "--out", out], 0,
                     stdin=pf.qr_arguments(logo6000), check=has_output(out)))
    rows.append(Case("8000 x 8000 logo: vectorize_logo", ["invoke", "vectorize_logo"], 0,
                     stdin=json.dumps({"logoData": list(pf.png(8000, 8000, (20, 20, 160)))}).encode(),
                     stdout=r"<svg"))
    too_large = (r"the picture is too large: 12000 x 12000 pixels take 549\.3 MB decoded, above the limit of "
                 r"512 MB \(about 11585 x 11585 pixels\)")
    render("12000 x 12000 image", 1, r"Image 1: Failed to decode image: " + too_large,
           images=[pf.png_header_only(12000, 12000)])
    rows.append(Case("12000 x 12000 logo: vectorize_logo", ["invoke", "vectorize_logo"], 1,
                     stdin=json.dumps({"logoData": list(pf.png_header_only(12000, 12000))}).encode(),
                     stderr=r"Failed to load logo image: " + too_large))

    # Messages a person can act on.
    render("image data as a data URL", 1,
           r"image element at index 0 has invalid base64 image data: the text starts with the data URL prefix "
           r"\"data:image/png;base64,\"; the field holds only the base64 text after the comma, so remove the prefix",
           images=["data:image/png;base64," + base64.b64encode(png).decode()])
    out = work / "size0.png"
    rows.append(Case("generate_qr_code of size 0", ["invoke", "generate_qr_code", "--out", out], 1,
                     stdin=pf.qr_arguments(size=0),
                     stderr=r"Failed to encode QR code image: the size is 0 pixels; it must be between 1 and 4096 "
                            r"pixels", check=no_output(out)))
    rows.append(Case("check-qr of size 0", ["check-qr"], 1, stdin=pf.qr_arguments(size=0),
                     stderr=r"the size is 0 pixels; it must be between 1 and 4096 pixels"))
    return rows
