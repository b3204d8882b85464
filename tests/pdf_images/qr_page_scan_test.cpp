// A page of QR codes in several styles, rendered by pdftoppm and decoded by zxing-cpp one by one.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "pdf_images/pdf_images_support.h"
#include "qr/qr_test_support.h"
#include "src/trace/logo_vectorizer.h"
#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

constexpr int DPI = 300;
constexpr double DOTS_PER_MM = DPI / 25.4;
constexpr std::uint32_t CODE_PX = 220;
constexpr double CODE_MM = CODE_PX / 3.7795277;

// A logo on a see-through background: an orange disc around a dark square.
QImage logoPicture() {
  QImage logo(120, 120, QImage::Format_RGBA8888);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(240, 140, 20));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(8, 8, 104, 104));
  p.fillRect(40, 40, 40, 40, QColor(30, 30, 60));
  return logo;
}

struct Code {
  engine::QRCodeElement element;
  const char* what;
};

engine::QRCodeElement code(std::string data, std::string level, std::string shape, double x, double y) {
  engine::QRCodeElement e;
  e.options = qrOptions(std::move(data), CODE_PX, std::move(level), std::move(shape));
  e.position = {x, y};
  return e;
}

// The code's square on the rendered page with 3 mm around it.
QImage cutOut(const QImage& page, const engine::QRCodeElement& e) {
  const double left = MARGIN + e.position.x - 3, top = 297 - (MARGIN + e.position.y + CODE_MM) - 3;
  const int side = int((CODE_MM + 6) * DOTS_PER_MM);
  return page.copy(int(left * DOTS_PER_MM), int(top * DOTS_PER_MM), side, side);
}

// The darkest grey level within 4 pixels above and below the ruled line at `lineMm` from the
// page's bottom edge, at `xMm` from its left edge.
int darkestNearLine(const QImage& page, double xMm, double lineMm) {
  const int x = int(xMm * DOTS_PER_MM), y = int((297 - lineMm) * DOTS_PER_MM);
  int darkest = 255;
  for (int dy = -4; dy <= 4; ++dy) darkest = std::min(darkest, qGray(page.pixel(x, y + dy)));
  return darkest;
}

TEST(QrPageScan, EveryCodeOnTheRenderedPageDecodesToItsData) {
  const auto logoPng = encodeQImage(logoPicture(), "PNG");
  auto svg = engine::vectorizeLogoBytes(logoPng.data(), logoPng.size());
  ASSERT_TRUE(svg.ok()) << svg.error();

  std::vector<Code> codes;
  codes.push_back({code("https://example.com/letters/a", "M", "square", 0, 190), "square, opaque"});
  {
    auto e = code("Raster logo, circles, level H", "H", "circle", 95, 190);
    e.options.logo_data = engine::makeBytes(logoPng);
    e.options.logo_size_ratio = 0.25f;
    e.options.corner_style = "rounded";
    codes.push_back({e, "circle modules with a raster logo"});
  }
  {
    auto e = code("Vector logo, dots, level H", "H", "dots", 0, 110);
    e.options.logo_data = engine::makeBytes(logoPng);  // left out because the logo is vectorised
    e.options.logo_vectorized = true;
    e.options.logo_vector_data = svg.value();
    e.options.logo_size_ratio = 0.25f;
    e.options.corner_style = "circle";
    codes.push_back({e, "dots with a vector logo"});
  }
  {
    auto e = code("See-through background over the lines", "Q", "rounded", 95, 110);
    e.options.foreground_color = {20, 30, 110};
    e.options.transparency = 100;
    codes.push_back({e, "rounded, see-through background"});
  }
  {
    auto e = code("Diamond modules with a gradient", "Q", "diamond", 0, 30);
    e.options.foreground_gradient = engine::GradientOptions{{10, 60, 20}, {60, 10, 90}, engine::GradientDirection::Diagonal};
    codes.push_back({e, "diamond, diagonal gradient"});
  }
  {
    auto e = code("Squircle, half see-through", "M", "squircle", 95, 30);
    e.options.background_color = {250, 250, 210};
    e.options.transparency = 50;
    codes.push_back({e, "squircle, half see-through"});
  }

  engine::TemplateData page = emptyPage();
  page.line_spacing = 10;  // lines at 277, 267, ... mm from the bottom edge
  for (const Code& c : codes) page.qr_codes.push_back(c.element);
  const auto pdf = buildChecked(page);
  ASSERT_FALSE(pdf.empty());

  std::string problems;
  const auto rows = pdfImagesList(pdf, &problems);
  // Six codes, three soft masks (two see-through backgrounds and the vector logo), one logo.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ImageRow& r) { return r.type == "smask"; }), 3);
  EXPECT_EQ(rows.size(), 10u);

  const QImage rendered = renderPage(pdf, DPI, &problems);
  EXPECT_EQ(problems, "");
  ASSERT_FALSE(rendered.isNull());
  for (const Code& c : codes) {
    EXPECT_EQ(zxingDecodeLikeAScanner(cutOut(rendered, c.element)), c.element.options.data) << c.what;
  }

  // Quiet zones: 2 mm in from each code's left edge. The opaque code at content y 190 hides the
  // line at 217 mm; the see-through one at content y 110 lets the line at 147 mm show.
  const double opaqueX = MARGIN + 0 + 2, seeThroughX = MARGIN + 95 + 2;
  EXPECT_GT(darkestNearLine(rendered, opaqueX, 217), 240) << "an opaque background covers the line";
  EXPECT_LT(darkestNearLine(rendered, seeThroughX, 147), 100) << "the line must show under the see-through background";
  EXPECT_LT(darkestNearLine(rendered, seeThroughX, 157), 100);
}

// The square of a code of `sizePx` pixels on a page rendered at DPI, with 3 mm around it, as RGBA.
engine::Raster cutOutAtFullResolution(const QImage& page, const engine::QRCodeElement& e) {
  const double side = e.options.size / 3.7795277;
  const double left = MARGIN + e.position.x - 3, top = 297 - (MARGIN + e.position.y + side) - 3;
  const int pixels = int((side + 6) * DOTS_PER_MM);
  const QImage cut = page.copy(int(left * DOTS_PER_MM), int(top * DOTS_PER_MM), pixels, pixels)
                         .convertToFormat(QImage::Format_RGBA8888);
  engine::Raster r = engine::makeRaster(std::uint32_t(cut.width()), std::uint32_t(cut.height()), 4);
  for (int y = 0; y < cut.height(); ++y) std::memcpy(r.row(std::uint32_t(y)), cut.constScanLine(y), r.rowBytes());
  return r;
}

// Dots and diamond modules at size 100 and level M lose modules when drawn at 100 pixels (the
// preview cannot be read); printed from four times the pixels they come out whole.
TEST(QrPrint, SmallDotAndDiamondCodesDecodeFromTheThreeHundredDpiPage) {
  std::vector<engine::QRCodeElement> codes;
  for (const char* shape : {"dots", "diamond"}) {
    engine::QRCodeElement e;
    e.options = qrOptions(std::string("https://linewright.example/letters/2026/") + shape + "-print", 100, "M", shape);
    e.position = {codes.size() * 60.0, 200};
    codes.push_back(e);
  }
  engine::TemplateData page = emptyPage();
  for (const auto& e : codes) page.qr_codes.push_back(e);
  const auto pdf = buildChecked(page);
  ASSERT_FALSE(pdf.empty());

  std::string problems;
  const auto rows = pdfImagesList(pdf, &problems);
  ASSERT_EQ(rows.size(), codes.size());
  for (const ImageRow& row : rows) {
    EXPECT_EQ(row.width, 400);
    EXPECT_GE(row.xPpi, 300);
    EXPECT_GE(row.yPpi, 300);
  }
  const QImage rendered = renderPage(pdf, DPI, &problems);
  EXPECT_EQ(problems, "");
  ASSERT_FALSE(rendered.isNull());
  for (const auto& e : codes) {
    EXPECT_EQ(zxingDecode(cutOutAtFullResolution(rendered, e)), e.options.data) << e.options.shape;
  }
}

// pdftoppm's rendering of the page at `dpi`, with the watermark's blend mode replaced by `mode`
// (a name of the same length, so the file's offsets stay right).
QImage renderWithBlendMode(std::vector<std::uint8_t> pdf, const std::string& mode, int dpi) {
  const std::string multiply = "/BM /Multiply";
  std::string text(pdf.begin(), pdf.end());
  const auto at = text.find(multiply);
  EXPECT_NE(at, std::string::npos) << "the watermark's ExtGState";
  if (at == std::string::npos) return {};
  std::string replacement = "/BM /" + mode;
  replacement.resize(multiply.size(), ' ');
  std::copy(replacement.begin(), replacement.end(), pdf.begin() + std::ptrdiff_t(at));
  EXPECT_EQ(qpdfProblems(pdf), "");
  std::string problems;
  QImage image = renderPage(pdf, dpi, &problems);
  EXPECT_EQ(problems, "");
  return image;
}

TEST(WatermarkBlend, OnWhitePaperMultiplyLooksExactlyLikeTheOpaqueLightenedColour) {
  struct Case {
    const char* what;
    engine::Watermark watermark;
  } cases[] = {
      {"grey draft at 45 degrees", {"DRAFT", 120, {128, 128, 128}, 0.3, 45}},
      {"red, full colour, flat", {"CONFIDENTIAL", 60, {200, 20, 20}, 1.0, 0}},
      {"blue, half, steep", {"COPY", 90, {20, 60, 200}, 0.5, -70}},
  };
  for (const Case& c : cases) {
    engine::TemplateData page = emptyPage();
    page.watermark = c.watermark;
    const auto pdf = buildChecked(page);
    ASSERT_FALSE(pdf.empty()) << c.what;
    const QImage multiply = renderWithBlendMode(pdf, "Multiply", 100);
    const QImage normal = renderWithBlendMode(pdf, "Normal", 100);
    ASSERT_FALSE(multiply.isNull());
    EXPECT_EQ(multiply, normal) << c.what;
    // The watermark is really there: some pixels are neither white nor the page's background.
    int inked = 0;
    for (int y = 0; y < multiply.height(); y += 2)
      for (int x = 0; x < multiply.width(); x += 2) inked += multiply.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 100) << c.what;
  }
}

// Where the middle of a watermark's letters lies on the page, in mm from the lower-left corner:
// half the estimated text width along the baseline from its start point, then half a capital's
// height across it.
std::pair<double, double> watermarkMiddleMm(const engine::Watermark& w) {
  const double pi = std::acos(-1.0), angle = w.angle * pi / 180;
  const double along = double(w.text.size()) * w.font_size * 0.3, across = 0.36 * w.font_size;
  const double x = 297.63824 - along + along * std::cos(angle) - across * std::sin(angle);
  const double y = 420.9455 + along * std::sin(angle) + across * std::cos(angle);
  return {x / PT_PER_MM, y / PT_PER_MM};
}

// A 45-degree "DRAFT" at opacity 0.3 across a level-H code with a 0.2 logo. Painted opaque in its
// lightened colour it turned the dark modules under its letters light grey and the code could not
// be read from the 300 dpi page; multiplied, it only tints the light modules.
TEST(WatermarkBlend, LevelHCodeUnderADiagonalWatermarkStillDecodes) {
  for (std::uint8_t grey : {std::uint8_t(0), std::uint8_t(128)}) {
    const engine::Watermark watermark{"DRAFT", 150, {grey, grey, grey}, 0.3, 45};
    engine::QRCodeElement code;
    code.options = qrOptions("https://linewright.example/letters/2026/under-the-watermark", 200, "H", "square");
    code.options.logo_data = engine::makeBytes(encodeQImage(logoPicture(), "PNG"));
    code.options.logo_size_ratio = 0.2f;
    const double side = 200 / 3.7795277;
    const auto [cx, cy] = watermarkMiddleMm(watermark);
    code.position = {cx - MARGIN - side / 2, cy - MARGIN - side / 2};  // under the middle of the letters
    engine::TemplateData page = emptyPage();
    page.qr_codes.push_back(code);
    page.watermark = watermark;
    const auto pdf = buildChecked(page);
    ASSERT_FALSE(pdf.empty());
    std::string problems;
    const QImage rendered = renderPage(pdf, DPI, &problems);
    EXPECT_EQ(problems, "");
    ASSERT_FALSE(rendered.isNull());
    const engine::Raster cut = cutOutAtFullResolution(rendered, code);
    EXPECT_EQ(zxingDecode(cut), code.options.data) << "grey " << int(grey);

    // The letters do cross the code: many of its pixels carry the watermark's tint.
    const int tint = int(std::lround((grey / 255.0 * 0.3 + 0.7) * 255));
    std::size_t tinted = 0;
    for (std::size_t i = 0; i < cut.pixels.size(); i += 4) tinted += std::abs(int(cut.pixels[i]) - tint) <= 3;
    EXPECT_GT(tinted, cut.pixels.size() / 4 / 20) << "grey " << int(grey);
  }
}

}  // namespace
}  // namespace linewright::testing
