// A page of QR codes in several styles, rendered by pdftoppm and decoded by zxing-cpp one by one.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "pdf_images/pdf_images_support.h"
#include "qr/qr_test_support.h"
#include "src/pdf/generator/qr_in_place_verdict.h"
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
  // Six codes, one logo with its soft mask: see-through backgrounds print in their own colour.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const ImageRow& r) { return r.type == "smask"; }), 1);
  EXPECT_EQ(rows.size(), 8u);

  const QImage rendered = renderPage(pdf, DPI, &problems);
  EXPECT_EQ(problems, "");
  ASSERT_FALSE(rendered.isNull());
  for (const Code& c : codes) {
    EXPECT_EQ(zxingDecodeLikeAScanner(cutOut(rendered, c.element)), c.element.options.data) << c.what;
  }

  // Quiet zones: 2 mm in from each code's left edge. The opaque code at content y 190 hides the
  // line at 217 mm; the see-through one at content y 110 hides the lines at 147 and 157 mm too,
  // since only its colour is printed: no ruled line crosses a code.
  const double opaqueX = MARGIN + 0 + 2, seeThroughX = MARGIN + 95 + 2;
  EXPECT_GT(darkestNearLine(rendered, opaqueX, 217), 240) << "an opaque background covers the line";
  EXPECT_GT(darkestNearLine(rendered, seeThroughX, 147), 240) << "a see-through background prints opaque";
  EXPECT_GT(darkestNearLine(rendered, seeThroughX, 157), 240);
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

// ---- the in-place verdict against the printed page ------------------------------------------------

namespace inplace {

QGuiApplication& guiApp() {  // text drawn over a code is judged in its real face
  static int argc = 1;
  static char name[] = "test_pdf_images_scan";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* instance = new QGuiApplication(argc, argv);
  return *instance;
}

// The code's square with 3 mm around it, rendered by pdftoppm at 300 dpi straight from the PDF.
QImage printedSquare(const std::vector<std::uint8_t>& pdf, const engine::TemplateData& page, std::size_t index,
                     std::string* problems) {
  static int counter = 0;
  const auto& e = page.qr_codes[index];
  const double side = e.options.size / 3.7795277;
  const double left = page.margins.left + e.position.x - 3, top = 297 - (page.margins.bottom + e.position.y + side) - 3;
  const std::string id = "in-place-" + std::to_string(++counter);
  const std::string path = writeTempFile(id + ".pdf", pdf), prefix = tempPath(id);
  const int pixels = int((side + 6) * DOTS_PER_MM);
  runPoppler("pdftoppm",
             {"-r", std::to_string(DPI), "-x", std::to_string(int(left * DOTS_PER_MM)), "-y",
              std::to_string(int(top * DOTS_PER_MM)), "-W", std::to_string(pixels), "-H", std::to_string(pixels), "-png",
              "-singlefile", path, prefix},
             problems);
  return QImage(QString::fromStdString(prefix + ".png"));
}

struct Reading {
  bool zxing = false, zbar = false;
};

// Both decoders on each printed square (zbar once for all of them).
std::vector<Reading> readAll(const std::vector<QImage>& squares, const std::vector<std::string>& data) {
  std::vector<Reading> out(squares.size());
  std::vector<std::string> files;
  for (std::size_t i = 0; i < squares.size(); ++i) {
    out[i].zxing = zxingDecodeLikeAScanner(squares[i]) == data[i];
    files.push_back(writeTempFile("in-place-read-" + std::to_string(i) + ".png", encodeQImage(squares[i], "PNG")));
  }
  const auto zbar = zbarReadFiles(files);
  for (std::size_t i = 0; i < squares.size(); ++i) out[i].zbar = zbar.count(files[i]) && zbar.at(files[i]) == data[i];
  return out;
}

engine::TemplateData ruledPage() {
  engine::TemplateData page = emptyPage();
  page.line_spacing = 8;  // an 8 mm ruling
  return page;
}

// Centred in the 170 x 257 mm content area, where a new code lands on an empty page.
engine::QRCodeElement centred(engine::QRCodeOptions options) {
  engine::QRCodeElement e;
  const double side = options.size / 3.7795277;
  e.options = std::move(options);
  e.position = {(170 - side) / 2, (257 - side) / 2};
  return e;
}

}  // namespace inplace

// New codes come with a see-through background (transparency 100): on the ruled page they print
// in their own colour, so no line runs through them. Every shape at sizes 100 and 200, level M,
// at the default position: wherever the in-place verdict says it scans, both decoders read it
// from the 300 dpi page, and wherever one cannot, the verdict does not say it scans.
TEST(QrInPlace, DefaultSeeThroughCodesOfEveryShapeReadOnTheRuledPage) {
  inplace::guiApp();
  ASSERT_TRUE(zbarAvailable());
  std::vector<engine::TemplateData> pages;
  std::vector<QImage> squares;
  std::vector<std::string> data;
  std::vector<engine::QrScanVerdict> verdicts;
  for (std::uint32_t size : {100u, 200u}) {
    for (const char* shape : {"square", "rounded", "circle", "dots", "diamond", "squircle"}) {
      auto options = qrOptions(std::string("https://linewright.example/letters/") + shape + "-" + std::to_string(size),
                               size, "M", shape);
      options.transparency = 100;
      engine::TemplateData page = inplace::ruledPage();
      page.qr_codes.push_back(inplace::centred(options));
      const auto pdf = buildChecked(page);
      ASSERT_FALSE(pdf.empty());
      std::string problems;
      squares.push_back(inplace::printedSquare(pdf, page, 0, &problems));
      ASSERT_FALSE(squares.back().isNull()) << problems;
      auto verdict = engine::qr_scan_verdict_in_place(page, 0);
      ASSERT_TRUE(verdict.ok()) << verdict.error();
      verdicts.push_back(verdict.value());
      data.push_back(options.data);
      pages.push_back(page);
    }
  }
  const auto readings = inplace::readAll(squares, data);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const auto& code = pages[i].qr_codes[0].options;
    SCOPED_TRACE(code.shape + " at size " + std::to_string(code.size) + ": " + engine::qrScanVerdictText(verdicts[i]));
    if (verdicts[i].outcome == engine::QrScanOutcome::Scans) {
      EXPECT_TRUE(readings[i].zxing) << "zxing-cpp";
      EXPECT_TRUE(readings[i].zbar) << "zbar";
    }
    if (!readings[i].zxing || !readings[i].zbar) EXPECT_NE(verdicts[i].outcome, engine::QrScanOutcome::Scans);
    // At size 200 every shape scans, from the page and by the verdict.
    if (code.size == 200) EXPECT_EQ(verdicts[i].outcome, engine::QrScanOutcome::Scans);
  }
}

// What the page prints over a code (a text, a picture, the watermark) is part of its verdict.
TEST(QrInPlace, WhatPrintsOverACodeDecidesItsVerdict) {
  inplace::guiApp();
  ASSERT_TRUE(zbarAvailable());
  const auto blackSquare = encodeQImage([] {
    QImage i(120, 120, QImage::Format_RGB32);
    i.fill(Qt::black);
    return i;
  }(), "PNG");
  struct Case {
    const char* what;
    std::function<void(engine::TemplateData&)> add;
    engine::QrScanOutcome outcome;
    engine::QrScanReason reason;
  };
  using O = engine::QrScanOutcome;
  using R = engine::QrScanReason;
  auto text = [](std::string t, double size, double x, double y) {
    engine::TextElement e;
    e.text = std::move(t);
    e.font = "HelveticaBold";
    e.font_size = size;
    e.color = {0, 0, 0};
    e.position = {x, y};
    return e;
  };
  const Case cases[] = {
      {"nothing over it", [](engine::TemplateData&) {}, O::Scans, R::None},
      {"a text beside it", [&](engine::TemplateData& p) { p.text_elements.push_back(text("Dear friend,", 14, 5, 240)); },
       O::Scans, R::None},
      {"a large text across it",
       [&](engine::TemplateData& p) { p.text_elements.push_back(text("WWWWWWWW", 96, 40, 118)); }, O::DoesNotScan,
       R::CoveredOnPage},
      {"a picture over its middle",
       [&](engine::TemplateData& p) {
         engine::ImageElement e;
         e.image_data = engine::makeBytes(blackSquare);
         e.width = 30.0;
         e.height = 30.0;
         e.position = {70, 113.5};
         p.image_elements.push_back(e);
       },
       O::DoesNotScan, R::CoveredOnPage},
      {"a dark watermark through it",
       [](engine::TemplateData& p) { p.watermark = engine::Watermark{"MMMMMMMM", 120, {0, 0, 0}, 1.0, 0}; },
       O::DoesNotScan, R::WatermarkOverIt},
      {"a faint watermark through it",
       [](engine::TemplateData& p) { p.watermark = engine::Watermark{"DRAFT", 72, {128, 128, 128}, 0.15, 45}; },
       O::Scans, R::None},
  };
  std::vector<QImage> squares;
  std::vector<std::string> data;
  std::vector<engine::QrScanVerdict> verdicts;
  for (const Case& c : cases) {
    engine::TemplateData page = inplace::ruledPage();
    page.qr_codes.push_back(inplace::centred(qrOptions("https://linewright.example/letters/in-place", 200, "L")));
    c.add(page);
    const auto pdf = buildChecked(page);
    ASSERT_FALSE(pdf.empty()) << c.what;
    std::string problems;
    squares.push_back(inplace::printedSquare(pdf, page, 0, &problems));
    auto verdict = engine::qr_scan_verdict_in_place(page, 0);
    ASSERT_TRUE(verdict.ok()) << verdict.error();
    verdicts.push_back(verdict.value());
    data.push_back(page.qr_codes[0].options.data);
  }
  const auto readings = inplace::readAll(squares, data);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].what) + ": " + engine::qrScanVerdictText(verdicts[i]));
    EXPECT_EQ(verdicts[i].outcome, cases[i].outcome);
    EXPECT_EQ(verdicts[i].reason, cases[i].reason);
    // The verdict reads like zxing-cpp: it scans exactly where zxing-cpp reads the printed page.
    EXPECT_EQ(readings[i].zxing, verdicts[i].outcome == O::Scans);
    if (verdicts[i].outcome == O::Scans) EXPECT_TRUE(readings[i].zbar) << "zbar";
  }
  EXPECT_EQ(engine::qrScanVerdictText(verdicts[2]), "Will not scan when printed: something printed over it hides its modules");
  EXPECT_EQ(engine::qrScanVerdictText(verdicts[4]), "Will not scan when printed: the watermark runs through it");
}

// The checks of a whole page share one pixel allowance: a picture over a code is paid for by the
// pixels its decoding makes (a PNG is decoded whole), so a page of large pictures over many codes
// stops being checked instead of decoding each picture once per code.
TEST(QrInPlace, PicturesOverACodeArePaidForFromTheAllowance) {
  QImage big(3000, 3000, QImage::Format_RGB32);
  big.fill(Qt::darkBlue);
  engine::TemplateData page = inplace::ruledPage();
  page.qr_codes.push_back(inplace::centred(qrOptions("https://linewright.example/letters/allowance", 200, "L")));
  engine::ImageElement e;
  e.image_data = engine::makeBytes(encodeQImage(big, "PNG"));
  e.width = 10.0;
  e.height = 10.0;
  e.position = {70, 113.5};
  page.image_elements.push_back(e);

  std::uint64_t ample = 100'000'000;
  auto verdict = engine::qr_scan_verdict_in_place(page, 0, std::nullopt, &ample);
  ASSERT_TRUE(verdict.ok()) << verdict.error();
  EXPECT_LE(ample, 100'000'000u - 3000u * 3000u);

  std::uint64_t scarce = 5'000'000;  // the code's own pictures fit, the 9 million decoded pixels do not
  verdict = engine::qr_scan_verdict_in_place(page, 0, std::nullopt, &scarce);
  ASSERT_FALSE(verdict.ok());
  EXPECT_EQ(verdict.error(), engine::QR_SCAN_ALLOWANCE_SPENT);
}

}  // namespace
}  // namespace linewright::testing
