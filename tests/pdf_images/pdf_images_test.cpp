// Pictures in the built PDF, read back with pdfimages and with the page content qpdf decodes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "pdf_images/pdf_images_support.h"
#include "qr/qr_test_support.h"
#include "src/pdf/generator/picture_geometry.h"
#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

using engine::pdf::PX_PER_MM;

// A single-colour 120 x 120 square, 0x1040C0, used here as a refused image element, as a raster
// logo and as a vector logo; the vector-logo checks look for this colour at the code's centre.
constexpr const char* SQUARE_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><path d="M10 10H110V110H10Z" fill="#1040C0"/></svg>)";

// The position is measured from inside the margins, as the placement checks add MARGIN to it. A
// width or height left empty leaves that size to the generator.
engine::ImageElement imageElement(std::vector<std::uint8_t> bytes, double x, double y, std::optional<double> width = {},
                                  std::optional<double> height = {}) {
  engine::ImageElement e;
  e.image_data = engine::makeBytes(std::move(bytes));
  e.width = width;
  e.height = height;
  e.position = {x, y};
  return e;
}

// As with pictures, the position is an offset from the margins; the draw of a placed code ends up
// at MARGIN plus this offset.
engine::QRCodeElement qrElement(engine::QRCodeOptions options, double x, double y) {
  engine::QRCodeElement e;
  e.options = std::move(options);
  e.position = {x, y};
  return e;
}

// The one drawn picture and its pdfimages rows, checked to be free of poppler complaints.
struct Placed {
  std::vector<ImageRow> rows;
  std::vector<ImageDraw> draws;
};
// The build goes through buildChecked, so a build error or a qpdf complaint already fails the
// check; only the poppler problems from the listing are checked here.
Placed placedPictures(const engine::TemplateData& page) {
  const auto pdf = buildChecked(page);
  std::string problems;
  Placed p{pdfImagesList(pdf, &problems), imageDraws(pdf)};
  EXPECT_EQ(problems, "");
  return p;
}

TEST(ImageElements, AutomaticSizeShrinksEightHundredByFourHundredToHundredByFifty) {
  engine::TemplateData page = emptyPage();
  page.image_elements.push_back(imageElement(encodeQImage(twoColourPicture(800, 400), "PNG"), 5, 7));
  const Placed p = placedPictures(page);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].type, "image");
  // 100 x 50 mm wants 1182 x 591 pixels for 300 per inch; the source has fewer and is kept as it is.
  EXPECT_EQ(p.rows[0].width, 800);
  EXPECT_EQ(p.rows[0].height, 400);
  EXPECT_EQ(p.rows[0].colour, "rgb");
  ASSERT_EQ(p.draws.size(), 1u);
  // The matrix's a and d give the placed size in points. Its e and f put the lower-left corner at
  // the margin plus the element's offset, 25 mm and 27 mm.
  EXPECT_NEAR(p.draws[0].a, 100 * PT_PER_MM, 1e-3);
  EXPECT_NEAR(p.draws[0].d, 50 * PT_PER_MM, 1e-3);
  EXPECT_NEAR(p.draws[0].e, (MARGIN + 5) * PT_PER_MM, 1e-3);
  EXPECT_NEAR(p.draws[0].f, (MARGIN + 7) * PT_PER_MM, 1e-3);
}

// A 1600 x 800 JPEG placed at 100 x 50 mm has more pixels than 300 per inch needs, so it is
// resampled to exactly the target. For example, 100 mm x 300 / 25.4 is 1181.1, which comes out as
// 1182, rounded up. The ppi checks make sure the reduction never falls below print resolution.
TEST(ImageElements, LargeJpegReducedInTheDecoderStillLandsOnTheTarget) {
  engine::TemplateData page = emptyPage();
  page.image_elements.push_back(imageElement(encodeQImage(twoColourPicture(1600, 800), "JPEG", 90), 0, 0));
  const Placed p = placedPictures(page);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].width, 1182);  // 100 x 50 mm at 300 per inch
  EXPECT_EQ(p.rows[0].height, 591);
  EXPECT_GE(p.rows[0].xPpi, 300);
  EXPECT_GE(p.rows[0].yPpi, 300);
  ASSERT_EQ(p.draws.size(), 1u);
  EXPECT_NEAR(p.draws[0].a, 100 * PT_PER_MM, 1e-3);
  EXPECT_NEAR(p.draws[0].d, 50 * PT_PER_MM, 1e-3);
}

TEST(ImageElements, GivenSizesKeepOrFollowTheAspect) {
  struct Case {
    const char* what;
    std::optional<double> width, height;
    double w, h;
    int pw, ph;
  } cases[] = {
      // Pixels for 300 per inch at the placed size (the source, 1600 x 800, has more).
      {"width only: 50 mm of a 2:1 picture is 25 mm high", 50.0, {}, 50, 25, 591, 296},
      {"height only", {}, 20.0, 40, 20, 473, 237},
      {"both", 30.0, 30.0, 30, 30, 355, 355},
  };
  // With only one side given, the other follows the 2:1 aspect. For example, a height of 20 mm
  // gives a width of 40 mm, whose 472.4 pixels are rounded up to 473, and a width of 50 mm gives a
  // height of 25 mm and 296 pixels.
  for (const Case& c : cases) {
    engine::TemplateData page = emptyPage();
    page.image_elements.push_back(imageElement(encodeQImage(twoColourPicture(1600, 800), "JPEG", 90), 0, 0, c.width, c.height));
    const Placed p = placedPictures(page);
    ASSERT_EQ(p.rows.size(), 1u) << c.what;
    EXPECT_EQ(p.rows[0].width, c.pw) << c.what;
    EXPECT_EQ(p.rows[0].height, c.ph) << c.what;
    ASSERT_EQ(p.draws.size(), 1u) << c.what;
    EXPECT_NEAR(p.draws[0].a, c.w * PT_PER_MM, 1e-3) << c.what;
    EXPECT_NEAR(p.draws[0].d, c.h * PT_PER_MM, 1e-3) << c.what;
  }
}

// With no size given the picture needs no resampling, so its pixel count has to survive the
// conversion to a placed size and back; any other width than 62 means the build resampled it.
TEST(ImageElements, PictureAtNinetySixPerInchIsEmbeddedUnchanged) {
  engine::TemplateData page = emptyPage();
  const QImage picture = twoColourPicture(62, 31);  // sizes that float rounding would shave
  page.image_elements.push_back(imageElement(encodeQImage(picture, "PNG"), 0, 0));
  const auto pdf = buildChecked(page);
  std::string problems;
  const auto rows = pdfImagesList(pdf, &problems);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].width, 62);
  EXPECT_EQ(rows[0].height, 31);
  EXPECT_EQ(problems, "");
}

TEST(ImageElements, TransparentPngKeepsItsAlphaAsSoftMask) {
  QImage picture(800, 400, QImage::Format_RGBA8888);
  picture.fill(QColor(0, 0, 0, 0));  // hidden colour black
  QPainter(&picture).fillRect(400, 0, 400, 400, QColor(200, 0, 0));
  struct Case {
    std::optional<double> width;
    int pw, ph;
  } cases[] = {{{}, 800, 400}, {40.0, 473, 237}};  // as it is (100 x 50 mm), and resampled to 300 per inch
  for (const Case& c : cases) {
    engine::TemplateData page = emptyPage();
    // Ruled lines are switched on so that something lies behind the transparent half to show
    // through it.
    page.line_spacing = 10;
    // At a y offset of 200 mm inside the 20 mm margin, the picture's lower edge sits 220 mm above
    // the page's bottom edge.
    page.image_elements.push_back(imageElement(encodeQImage(picture, "PNG"), 0, 200, c.width));
    const auto pdf = buildChecked(page);
    std::string problems;
    const auto rows = pdfImagesList(pdf, &problems);
    // An alpha channel gives two pdfimages rows, the colour image followed by its grey soft mask,
    // and both have the same pixel size.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, "image");
    EXPECT_EQ(rows[1].type, "smask");
    EXPECT_EQ(rows[1].colour, "gray");
    for (const auto& row : rows) {
      EXPECT_EQ(row.width, c.pw);
      EXPECT_EQ(row.height, c.ph);
    }
    // The picture spans 220 mm to at least 240 mm from the page's bottom edge; the ruled line at
    // 237 mm shows through its transparent half, which is not printed in its hidden black.
    const QImage page300 = renderPage(pdf, 300, &problems);
    EXPECT_EQ(problems, "");
    // pdftoppm counts pixel rows from the top, so a height of h mm above the bottom edge lies at
    // (297 - h) x 300 / 25.4. For example, 230 mm gives row 791.
    const double dotsPerMm = 300 / 25.4;
    const int xLeft = int((MARGIN + 5) * dotsPerMm);
    const int yAbove = int((297 - 230) * dotsPerMm);  // between two ruled lines
    EXPECT_GT(qGray(page300.pixel(xLeft, yAbove)), 240) << "transparent half printed its hidden colour";
    const int yLine = int((297 - 237) * dotsPerMm);
    int darkest = 255;
    // The darkest of nine rows around the line's expected position is taken, so a line rendered a
    // few dots away still counts.
    for (int dy = -4; dy <= 4; ++dy) darkest = std::min(darkest, qGray(page300.pixel(xLeft, yLine + dy)));
    EXPECT_LT(darkest, 100) << "the ruled line under the transparent half is hidden";
    // Three quarters of the placed width falls in the red right half: 75 mm in from the margin for
    // the 100 mm automatic width, and 30 mm in for the 40 mm width.
    const int xRight = int((MARGIN + (c.width ? *c.width : 100) * 0.75) * dotsPerMm);
    EXPECT_LT(qBlue(page300.pixel(xRight, yAbove)), 60);
    EXPECT_GT(qRed(page300.pixel(xRight, yAbove)), 150);
  }
}

// In the oversized case the reported pixels are 1e6 mm at 96 per inch, 3779527.56 truncated, with
// half of that for the height of the 2:1 picture.
TEST(ImageElements, ErrorsAndEdgeSizes) {
  auto png = encodeQImage(twoColourPicture(40, 20), "PNG");
  // Sixty bytes go past the PNG signature, so the decoder recognises the format and then fails on
  // the missing data, as the expected message shows.
  std::vector<std::uint8_t> cut(png.begin(), png.begin() + 60);
  struct Case {
    const char* what;
    engine::ImageElement element;
    std::string prefix;  // the message starts with this (the decoder's own text follows)
  } cases[] = {
      {"no data", [] {
         engine::ImageElement e;
         return e;
       }(), "Image 1: Failed to create image reader: no image data"},
      {"not an image", imageElement({'n', 'o', 'p', 'e'}, 0, 0), "Image 1: Failed to decode image: "},
      {"empty bytes", imageElement({}, 0, 0), "Image 1: Failed to decode image: "},
      {"truncated PNG", imageElement(cut, 0, 0),
       "Image 1: Failed to decode image: the picture is damaged (the PNG file ends before the picture does)"},
      {"width far beyond any page", imageElement(png, 0, 0, 1e6),
       "Image 1: Image size (3779527x1889763 pixels) is too large."},
  };
  for (const Case& c : cases) {
    engine::TemplateData page = emptyPage();
    page.image_elements.push_back(c.element);
    const std::string error = buildError(page);
    // rfind with a start of 0 checks that the message begins with the prefix. The size check then
    // requires some text after the shared decode prefix in every case.
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.what << ": " << error;
    EXPECT_GT(error.size(), std::string("Image 1: Failed to decode image: ").size()) << c.what;
  }
  // Zero and negative sizes place nothing (an image of no pixels is not a valid PDF image).
  for (double width : {0.0, -10.0}) {
    engine::TemplateData page = emptyPage();
    page.image_elements.push_back(imageElement(png, 0, 0, width));
    std::string problems;
    // buildChecked still has to succeed for a width of zero or below, and pdfimages then lists no
    // image at all.
    EXPECT_TRUE(pdfImagesList(buildChecked(page), &problems).empty()) << width;
  }
}

// Image elements keep to the formats the window shows, so an SVG picture is refused whatever it
// holds. Raster logos saved as SVG are drawn by Qt: this program has no graphical application, like
// the command-line tool, so drawing text would abort it, and a file the drawing names would be
// read into the page; such a logo ends the build, naming the code.
TEST(ImageElements, SvgPicturesAreRefusedAndSvgLogosChecked) {
  // The PNG is written as a separate file, so any drawing that names it reaches beyond the page
  // data.
  const std::string outside = writeTempFile("beside-the-template.png", encodeQImage(twoColourPicture(8, 8), "PNG"));
  const std::string head = R"x(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)x";
  const std::string withText = head + R"x(<text y="15" font-size="12">Ada</text></svg>)x";
  const std::string withFile = head + R"x(<image width="40" height="20" xlink:href=")x" + outside + R"x("/></svg>)x";
  // All three drawings get the same refusal, including the self-contained square, because an image
  // element's format is judged before anything it holds.
  for (const std::string& svg : {withText, withFile, std::string(SQUARE_SVG)}) {
    engine::TemplateData page = emptyPage();
    page.image_elements.push_back(imageElement({svg.begin(), svg.end()}, 10, 10, 20.0));
    EXPECT_EQ(buildError(page),
              "Image 1: Failed to decode image: the picture is in SVG format; images must be PNG, JPEG, GIF or WebP");
  }

  // Every logo refusal shares this start, naming the code and its data, and ends with the sentence
  // in please; only the reason between them differs.
  const std::string code = R"(QR code 1 ("https://example.com"): Failed to decode logo image data: SVG picture refused: )";
  const std::string please = ". Please ensure the image is in a valid format (PNG, JPEG, etc.).";
  const struct {
    std::string svg;
    std::string error;
  } refused[] = {
      {withText, code + "text elements cannot be drawn without the graphical application's fonts" + please},
      {withFile, code + "reference to \"" + outside + "\" outside the document is not allowed" + please},
  };
  // The same two drawings, given as raster logo bytes, are read far enough to name the construct
  // that is refused.
  for (const auto& c : refused) {
    engine::TemplateData page = emptyPage();
    auto options = qrOptions("https://example.com", 100, "H");
    options.logo_data = engine::makeBytes({c.svg.begin(), c.svg.end()});
    page.qr_codes.push_back(qrElement(options, 80, 80));
    EXPECT_EQ(buildError(page), c.error);
  }

  // A self-contained drawing as a raster logo is drawn into the code.
  engine::TemplateData page = emptyPage();
  auto options = qrOptions("https://example.com", 100, "H");
  const std::string square = SQUARE_SVG;
  options.logo_data = engine::makeBytes({square.begin(), square.end()});
  page.qr_codes.push_back(qrElement(options, 80, 80));
  // A single pdfimages row shows that the square was drawn into the code picture itself rather
  // than placed as a picture of its own.
  EXPECT_EQ(placedPictures(page).rows.size(), 1u);
}

// A logo the preview could not draw ends the build, naming the code, rather than printing the code
// without it; the same bytes beside a vector logo are not used, so not decoded.
TEST(QrPlacement, UndecodableRasterLogoNamesTheCode) {
  const auto png = encodeQImage(twoColourPicture(40, 40), "PNG");
  engine::TemplateData page = emptyPage();
  page.qr_codes.push_back(qrElement(qrOptions("https://example.com/first", 100, "H"), 0, 0));
  auto second = qrOptions("https://example.org/letters/2024/spring", 100, "H");
  // The first 50 bytes of a valid PNG make a logo that fails while decoding.
  second.logo_data = engine::makeBytes(std::vector<std::uint8_t>(png.begin(), png.begin() + 50));
  page.qr_codes.push_back(qrElement(second, 60, 0));
  // The first code builds without trouble, and the message names the second by its place counting
  // from 1, with its data cut to the first 30 characters followed by an ellipsis.
  EXPECT_EQ(buildError(page),
            "QR code 2 (\"https://example.org/letters/20\u2026\"): Failed to decode logo image data: the picture is "
            "damaged (the PNG file ends before the picture does). Please ensure the image is in a valid format (PNG, "
            "JPEG, etc.).");

  // logo_data keeps the damaged bytes, yet the build succeeds, because a vectorised logo draws
  // from logo_vector_data and the raster bytes are never decoded.
  page.qr_codes[1].options.logo_vectorized = true;
  page.qr_codes[1].options.logo_vector_data = std::string(SQUARE_SVG);
  EXPECT_EQ(buildError(page), "");
}

TEST(ImageElements, TheDamagedPictureIsNamedByItsPlace) {
  const auto jpeg = encodeQImage(twoColourPicture(64, 48), "JPEG");
  engine::TemplateData page = emptyPage();
  page.image_elements.push_back(imageElement(encodeQImage(twoColourPicture(32, 32), "PNG"), 0, 0, 20.0));
  page.image_elements.push_back(
      imageElement(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 2 / 3)), 40, 0, 20.0));
  EXPECT_EQ(buildError(page),
            "Image 2: Failed to decode image: the picture is damaged (the JPEG file ends before the picture does)");
}

// A vector logo whose drawing holds drawings: what they embed is drawn, a file they name never is.
TEST(QrPlacement, VectorLogoDrawingsInsideDrawings) {
  // The green is chosen distinct enough that finding it within 12 on each channel in the render
  // can only come from this PNG.
  QImage green(8, 8, QImage::Format_RGB32);
  green.fill(qRgb(0x12, 0xEE, 0x34));
  const auto greenPng = encodeQImage(green, "PNG");
  // The planted file exists on disk, so a refusal shows that the reference was blocked and not
  // merely missing.
  const std::string planted = writeTempFile("planted.png", greenPng);
  const auto svgWith = [](const std::string& href) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='64' "
           "height='64'><image width='64' height='64' xlink:href='" + href + "'/></svg>";
  };
  // Each level wraps the drawing so far as a base64 SVG data URI inside a new image element. For
  // example, a depth of 2 leaves the original drawing two embeddings deep.
  const auto nest = [&](std::string svg, int depth) {
    for (int i = 0; i < depth; ++i)
      svg = svgWith("data:image/svg+xml;base64," + QByteArray::fromStdString(svg).toBase64().toStdString());
    return svg;
  };
  const std::string embedded =
      svgWith("data:image/png;base64," + QByteArray(reinterpret_cast<const char*>(greenPng.data()),
                                                    qsizetype(greenPng.size())).toBase64().toStdString());
  const auto page = [](const std::string& svg) {
    auto options = qrOptions("https://example.com", 200, "H");
    options.logo_vectorized = true;
    options.logo_vector_data = svg;
    options.logo_size_ratio = 0.3f;
    engine::TemplateData p = emptyPage();
    p.qr_codes.push_back(qrElement(options, 10, 10));
    return p;
  };
  // At each depth the drawing that names the file is refused along with the level where it was
  // found. The embedded PNG, nested the same way, must be drawn, and a 50 dpi render has to
  // contain its green.
  for (int depth : {1, 2}) {
    EXPECT_EQ(buildError(page(nest(svgWith(planted), depth))),
              "Failed to parse SVG: in the drawing embedded at level " + std::to_string(depth) + ": reference to \"" +
                  planted + "\" outside the document is not allowed");
    std::string problems;
    const QImage shown = renderPage(buildChecked(page(nest(embedded, depth))), 50, &problems);
    ASSERT_FALSE(shown.isNull()) << problems;
    bool green = false;
    for (int y = 0; y < shown.height() && !green; ++y)
      for (int x = 0; x < shown.width() && !green; ++x) {
        const QColor c = shown.pixelColor(x, y);
        green = std::abs(c.red() - 0x12) < 12 && std::abs(c.green() - 0xEE) < 12 && std::abs(c.blue() - 0x34) < 12;
      }
    EXPECT_TRUE(green) << depth;
  }
}

TEST(QrPlacement, CodeIsPlacedAtItsSizeAndPosition) {
  engine::TemplateData page = emptyPage();
  page.qr_codes.push_back(qrElement(qrOptions("https://example.com/letter", 190, "M"), 12, 34));
  const Placed p = placedPictures(page);
  ASSERT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(p.rows[0].width, 760);  // printed from four times the pixels, same placed size
  EXPECT_EQ(p.rows[0].height, 760);
  EXPECT_EQ(p.rows[0].colour, "rgb");
  ASSERT_EQ(p.draws.size(), 1u);
  EXPECT_NEAR(p.draws[0].a, 190 * 0.75, 1e-3);  // 190 pixels at 96 per inch, as on the canvas
  EXPECT_NEAR(p.draws[0].d, 190 * 0.75, 1e-3);
  // As with pictures, e and f put the code's lower-left corner at the margin plus its 12 mm and 34
  // mm offsets.
  EXPECT_NEAR(p.draws[0].e, (MARGIN + 12) * PT_PER_MM, 1e-3);
  EXPECT_NEAR(p.draws[0].f, (MARGIN + 34) * PT_PER_MM, 1e-3);
}

// Only the colour of a see-through code is printed: its background in its own colour, no soft mask.
TEST(QrPlacement, SeeThroughBackgroundPrintsInItsOwnColour) {
  engine::TemplateData page = emptyPage();
  auto options = qrOptions("see-through", 120, "M");
  // Full transparency together with a background colour still gives a single image row, so no soft
  // mask was written.
  options.transparency = 100;
  options.background_color = {255, 250, 200};
  page.qr_codes.push_back(qrElement(options, 0, 0));
  const auto pdf = buildChecked(page);
  std::string problems;
  const auto rows = pdfImagesList(pdf, &problems);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].type, "image");
  EXPECT_EQ(rows[0].width, 480);
  const QImage rendered = renderPage(pdf, 150, &problems);
  // This pixel lies 1 mm inside the code's lower-left corner, in its quiet zone, counted in rows
  // from the top at 150 dpi, and it must render exactly the background colour.
  const QColor corner = rendered.pixelColor(int((MARGIN + 1) * 150 / 25.4), int((297 - MARGIN - 1) * 150 / 25.4));
  EXPECT_EQ(corner, QColor(255, 250, 200)) << "the quiet zone prints in the background colour";
}

TEST(QrPlacement, VectorLogoRasterAndPlacement) {
  const auto redLogo = solidPng(30, 30, {200, 0, 0});
  struct Case {
    const char* what;
    std::optional<bool> vectorised;
    bool raster, vector;
    std::size_t images;  // rows of pdfimages including soft masks
  } cases[] = {
      {"vector logo over the code", true, true, true, 3},
      {"vectorised without vector data: no logo at all", true, true, false, 1},
      {"not vectorised: only the renderer's raster logo", false, true, true, 1},
  };
  for (const Case& c : cases) {
    auto options = qrOptions("vector logo", 190, "H");
    options.logo_size_ratio = 0.25f;
    options.logo_vectorized = c.vectorised;
    if (c.raster) options.logo_data = engine::makeBytes(redLogo);
    if (c.vector) options.logo_vector_data = SQUARE_SVG;
    engine::TemplateData page = emptyPage();
    page.qr_codes.push_back(qrElement(options, 10, 10));
    const auto pdf = buildChecked(page);
    std::string problems;
    const auto rows = pdfImagesList(pdf, &problems);
    ASSERT_EQ(rows.size(), c.images) << c.what;
    // The code picture holds the red raster logo only when the renderer drew it.
    const QImage rendered = renderPage(pdf, 96, &problems);
    // The code's centre is 95 pixels, half of 190, converted with PX_PER_MM from its lower-left
    // corner at the margin plus 10 mm, and it is flipped to a top-down row with 297 minus.
    const QColor centre = rendered.pixelColor(int((MARGIN + 10 + 95 / PX_PER_MM) * 96 / 25.4),
                                              int((297 - MARGIN - 10 - 95 / PX_PER_MM) * 96 / 25.4));
    // Red appears at the centre only in the case that is not vectorised, where the renderer draws
    // the raster logo; the vectorised cases leave the raster bytes unused.
    EXPECT_EQ(centre.red() > 150 && centre.green() < 60, c.vectorised == false) << c.what;
    if (c.images != 3) continue;
    EXPECT_EQ(rows[1].width, 142);  // 0.25 of 190 pixels, three times over: 142.5 truncated
    EXPECT_EQ(rows[1].height, 142);
    EXPECT_EQ(rows[2].type, "smask");
    EXPECT_EQ(rows[2].width, 142);
    const auto draws = imageDraws(pdf);
    ASSERT_EQ(draws.size(), 2u);
    // side is the code's width in mm at 96 per inch and logo is the logo's placed width. u is the
    // logo's 142 pixels at three times 96 per inch, and because the centring offset uses it, the
    // offset follows the truncated pixel width rather than logo.
    const double side = 190 / 3.7795277, logo = 0.25 * side, u = 142 / 11.338583;
    EXPECT_NEAR(draws[1].a, logo * PT_PER_MM, 1e-3);
    EXPECT_NEAR(draws[1].d, logo * PT_PER_MM, 1e-3);
    EXPECT_NEAR(draws[1].e, (MARGIN + 10 + (side - u) / 2) * PT_PER_MM, 1e-3);
    EXPECT_NEAR(draws[1].f, (MARGIN + 10 + (side - u) / 2) * PT_PER_MM, 1e-3);
    // The vector logo covers the centre (poppler's soft-mask compositing may be one step off).
    EXPECT_NEAR(centre.red(), 0x10, 2);
    EXPECT_NEAR(centre.green(), 0x40, 2);
    EXPECT_NEAR(centre.blue(), 0xC0, 2);
  }
}

TEST(QrPlacement, BuildErrors) {
  struct Case {
    const char* what;
    std::string data;
    std::optional<std::string> svg;
    std::optional<float> ratio;
    std::string expected;  // exact, or a prefix when it ends with ": " or "("
  } cases[] = {
      {"blank data", "   ", {}, {}, "QR code data cannot be empty"},
      {"SVG not XML", "x", std::string("<svg"), {}, "Failed to parse SVG: "},
      {"SVG without size", "x", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0H1V1Z"/></svg>)"), {},
       "Invalid SVG dimensions: width=0, height=0"},
      {"SVG of zero width", "x", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="10"/>)"), {},
       "Invalid SVG dimensions: width=0, height=10"},
      {"ratio 0", "x", std::string(SQUARE_SVG), 0.0f, "Failed to create pixmap for SVG rasterization"},
      {"ratio far beyond the code", "x", std::string(SQUARE_SVG), 1000.0f, "Vector logo raster ("},
      {"ratio just past a page-sized logo", "x", std::string(SQUARE_SVG), 13.658f,
       "Vector logo raster (4097x4097 pixels) is too large. Maximum allowed dimension is 4096 pixels. Please use a "
       "smaller logo size ratio."},
  };
  for (const Case& c : cases) {
    auto options = qrOptions(c.data, 100, "H");
    options.logo_vectorized = true;
    options.logo_vector_data = c.svg;
    // The logo raster is the ratio of the 100-pixel code, three times over. For example, 13.658
    // gives 4097.4, truncated to 4097, one past the 4096 allowed, while a ratio of 0 leaves no
    // pixmap to draw into.
    options.logo_size_ratio = c.ratio;
    engine::TemplateData page = emptyPage();
    page.qr_codes.push_back(qrElement(options, 0, 0));
    const std::string error = buildError(page);
    // A prefix is enough where the message goes on with the SVG parser's own text or with computed
    // sizes.
    if (c.expected.ends_with(": ") || c.expected.ends_with("("))
      EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.what << ": " << error;
    else
      EXPECT_EQ(error, c.expected) << c.what;
  }
}

// The operands before `op` in the decoded page content, for every occurrence of `op`.
std::vector<std::vector<std::string>> operands(const std::vector<std::uint8_t>& pdf, const std::string& op, int count) {
  std::istringstream in(qpdfContentStream(pdf));
  std::vector<std::string> t;
  std::string tok;
  while (in >> tok) t.push_back(tok);
  std::vector<std::vector<std::string>> out;
  // Starting at count keeps the operand window inside the token list. Each occurrence of the
  // operator takes the count tokens just before it, whatever those tokens are.
  for (std::size_t i = std::size_t(count); i < t.size(); ++i)
    if (t[i] == op) out.emplace_back(t.begin() + std::ptrdiff_t(i) - count, t.begin() + std::ptrdiff_t(i));
  return out;
}

TEST(Watermark, HelveticaTextMatrixAndLightenedColour) {
  struct Case {
    const char* what;
    std::string text;
    double size, opacity, angle;
    engine::Rgb colour;
    std::vector<std::string> rg, tm;
  } cases[] = {
      {"angle 0, full colour, 10 characters at 48 pt: 144 pt left of centre", "CONFIDENTL", 48, 1, 0, {51, 102, 153},
       {"0.2", "0.4", "0.6"}, {"1", "0", "0", "1", "153.6382", "420.9455"}},
      {"angle 45, opacity 0 is white", "Draft", 60, 0, 45, {0, 0, 0},
       {"1", "1", "1"}, {"0.7071", "0.7071", "-0.7071", "0.7071", "207.6382", "420.9455"}},
      {"half opacity lightens toward white", "x", 10, 0.5, -30, {0, 255, 102},
       {"0.5", "1", "0.7"}, {"0.866", "-0.5", "0.5", "0.866", "294.6382", "420.9455"}},
  };
  // The rg values are colour x opacity + 255 x (1 - opacity), over 255; for example, 102 at half
  // opacity gives 0.7. In Tm the first four entries are cos, sin, -sin and cos of the angle. e is
  // 297.6382 less half of 0.6 em per character (10 x 0.6 x 48 / 2 = 144), and f stays at 420.9455
  // whatever the angle.
  for (const Case& c : cases) {
    engine::TemplateData page = emptyPage();
    page.watermark = engine::Watermark{c.text, c.size, c.colour, c.opacity, c.angle};
    const auto pdf = buildChecked(page);
    const auto fills = operands(pdf, "rg", 3);
    ASSERT_EQ(fills.size(), 1u) << c.what;
    EXPECT_EQ(fills[0], c.rg) << c.what;
    const auto matrices = operands(pdf, "Tm", 6);
    ASSERT_EQ(matrices.size(), 1u) << c.what;
    EXPECT_EQ(matrices[0], c.tm) << c.what;
    // Only one Tf operand is read, the size; the font name before it is checked through pdffonts
    // below.
    const auto fontSize = operands(pdf, "Tf", 1);
    ASSERT_EQ(fontSize.size(), 1u);
    EXPECT_EQ(std::stod(fontSize[0][0]), c.size);

    // The file name is keyed by angle, which differs across the three cases, so each case writes
    // its own file.
    const std::string path = writeTempFile("watermark-" + std::to_string(int(c.angle)) + ".pdf", pdf);
    std::string problems;
    const auto fonts = runPoppler("pdffonts", {path}, &problems);
    // pdffonts must list Helvetica as a Type 1 font with WinAnsi encoding.
    EXPECT_NE(fonts.out.find("Helvetica"), std::string::npos) << fonts.out;
    EXPECT_NE(fonts.out.find("Type 1            WinAnsi"), std::string::npos) << fonts.out;
    auto text = runPoppler("pdftotext", {"-raw", path, "-"}, &problems).out;
    // pdftotext may split or space the rotated text, so whitespace is removed before the search;
    // none of the watermark texts contains spaces.
    std::erase_if(text, [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); });
    EXPECT_NE(text.find(c.text), std::string::npos) << c.what;
    EXPECT_EQ(problems, "");
  }
}

}  // namespace
}  // namespace linewright::testing
