#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "qr/qr_test_support.h"
#include "src/log/log.h"
#include "src/qr/qr_encoder.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine {
namespace {

using testing::pngColourType;
using testing::pngPixels;
using testing::qrOptions;
using testing::solidPng;
using testing::zxingDecodePng;

// Collects the log records written while it lives.
class LogCapture {
 public:
  LogCapture() {
    log::setCaptureForTesting([this](const log::Record& r) {
      std::lock_guard lock(m_mutex);
      m_records.push_back(r);
    });
  }
  ~LogCapture() { log::setCaptureForTesting(nullptr); }
  std::vector<log::Record> records() {
    std::lock_guard lock(m_mutex);
    return m_records;
  }
  int count(std::string_view message) {
    int n = 0;
    for (const auto& r : records()) n += r.message == message;
    return n;
  }

 private:
  std::mutex m_mutex;
  std::vector<log::Record> m_records;
};

std::vector<std::uint8_t> render(const QRCodeOptions& o) {
  auto png = render_styled_qr(o);
  EXPECT_TRUE(png.ok()) << png.error();
  return png.ok() ? std::move(png).value() : std::vector<std::uint8_t>{};
}

std::string renderError(const QRCodeOptions& o) {
  auto png = render_styled_qr(o);
  return png.ok() ? std::string("(no error)") : png.error();
}

Rgb pixelRgb(const Raster& r, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = r.row(y) + std::size_t(x) * 4;
  return {p[0], p[1], p[2]};
}
std::uint8_t pixelAlpha(const Raster& r, std::uint32_t x, std::uint32_t y) { return r.row(y)[std::size_t(x) * 4 + 3]; }

constexpr Rgb WHITE{255, 255, 255}, BLACK{0, 0, 0};

// "hi" at level M is a version 1 symbol: at size 290 each module is exactly 10 pixels.
TEST(StyledQrRenderer, ModulesLandOnTheirPixelsWithoutScaling) {
  auto symbol = encodeQrSymbol("hi", QrLevel::M);
  ASSERT_TRUE(symbol.ok());
  ASSERT_EQ(symbol->version, 1);
  // A dark module outside the finder zones, to check the module shape.
  std::uint32_t dc = 0, dr = 0;
  for (std::uint32_t r = 0; r < 21 && !dc; ++r)
    for (std::uint32_t c = 0; c < 21 && !dc; ++c)
      if (symbol->isDark(c, r) && !inFinderZone(c, r, 21)) dc = c, dr = r;
  ASSERT_NE(dc, 0u);

  QRCodeOptions o = qrOptions("hi", 290, "M", "dots");
  o.corner_style = "circle";
  const auto png = render(o);
  EXPECT_EQ(pngColourType(png), 2);
  const Raster px = pngPixels(png);
  ASSERT_EQ(px.width, 290u);
  ASSERT_EQ(px.height, 290u);
  EXPECT_EQ(pixelRgb(px, 0, 0), WHITE);    // quiet zone
  EXPECT_EQ(pixelRgb(px, 39, 45), WHITE);  // last quiet-zone column
  // The top-left finder pattern covers pixels 40..109, its centre at 75: the circle figure leaves
  // the corner module empty, its ring crosses the top edge's middle, its eye fills the centre.
  EXPECT_EQ(pixelRgb(px, 40, 40), WHITE);
  EXPECT_EQ(pixelRgb(px, 45, 45), WHITE);
  EXPECT_EQ(pixelRgb(px, 75, 45), BLACK);   // ring, 2.95 modules above the centre
  EXPECT_EQ(pixelRgb(px, 75, 57), WHITE);   // light ring, 1.75 modules above
  EXPECT_EQ(pixelRgb(px, 75, 61), BLACK);   // eye, 1.35 modules above
  EXPECT_EQ(pixelRgb(px, 75, 75), BLACK);
  // A dot of diameter 0.72 module: centre painted, edge midpoints and corners not.
  const std::uint32_t x0 = (dc + 4) * 10, y0 = (dr + 4) * 10;
  EXPECT_EQ(pixelRgb(px, x0 + 5, y0 + 5), BLACK);
  EXPECT_EQ(pixelRgb(px, x0, y0 + 5), WHITE);
  EXPECT_EQ(pixelRgb(px, x0 + 9, y0 + 9), WHITE);

  o.corner_style = std::nullopt;  // square corners fill the whole module
  const Raster square = pngPixels(render(o));
  EXPECT_EQ(pixelRgb(square, 40, 40), BLACK);
  EXPECT_EQ(testing::zxingDecodePng(render(o)), "hi");
}

// The bound is the page's longer side at 300 per inch: a code wider than the page (above 793) is
// printed from no more pixels than the page can show.
TEST(StyledQrRenderer, PrintRasterIsFourTimesTheSizeWithinTheBound) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 0}, {50, 200}, {100, 400}, {500, 2000}, {793, 3172}, {877, 3508}, {878, 3508}, {1024, 3508}, {4096, 3508}};
  for (const auto& [size, side] : cases) EXPECT_EQ(printRasterSide(size), side) << size;
}

// The print raster has the preview's module grid in finer pixels: at 290 (ten pixels a module,
// no scaling) every print pixel of a square code is the preview pixel it lies in; at 100 (a
// 116-pixel canvas squeezed to 100) every module's centre has the preview's colour.
TEST(StyledQrRenderer, PrintRasterKeepsTheModuleGrid) {
  for (std::uint32_t size : {290u, 100u}) {
    QRCodeOptions o = qrOptions("hi", size, "M");
    o.transparency = 40;
    o.background_color = {250, 240, 200};
    auto preview = render_styled_qr_raster(o, size);
    auto print = render_styled_qr_raster(o, printRasterSide(size));
    ASSERT_TRUE(preview.ok() && print.ok());
    ASSERT_EQ(print->width, 4 * size);
    ASSERT_EQ(print->channels, 4u);
    const double module = size / 29.0;  // version 1: 21 modules and the quiet zone
    for (std::uint32_t r = 0; r < 29; ++r) {
      for (std::uint32_t c = 0; c < 29; ++c) {
        const auto x = std::uint32_t((c + 0.5) * module), y = std::uint32_t((r + 0.5) * module);
        const std::uint8_t* a = preview->row(y) + std::size_t(x) * 4;
        const std::uint8_t* b = print->row(std::uint32_t((r + 0.5) * module * 4)) + std::size_t((c + 0.5) * module * 4) * 4;
        ASSERT_TRUE(std::equal(a, a + 4, b)) << "size " << size << " module " << c << "," << r;
      }
    }
    if (size == 290) {
      for (std::uint32_t y = 0; y < print->height; ++y)
        for (std::uint32_t x = 0; x < print->width; ++x)
          ASSERT_TRUE(std::equal(print->row(y) + x * 4, print->row(y) + x * 4 + 4, preview->row(y / 4) + (x / 4) * 4))
              << x << "," << y;
    }
  }
}

TEST(StyledQrRenderer, OutputIsAlwaysSizeBySize) {
  for (std::uint32_t size : {1u, 50u, 100u, 116u, 333u, 500u}) {
    const Raster px = pngPixels(render(qrOptions("https://example.com/some/path", size, "Q", "rounded")));
    EXPECT_EQ(px.width, size);
    EXPECT_EQ(px.height, size);
  }
}

TEST(StyledQrRenderer, SmallModulesPaintEveryPixelWhateverTheShape) {
  // Size 50: two-pixel modules for version 1, one-pixel modules from version 7 on.
  const std::string longData(130, 'x');
  ASSERT_GE(encodeQrSymbol(longData, QrLevel::M)->version, 7);
  for (const std::string& data : {std::string("hi"), longData}) {
    const auto square = render(qrOptions(data, 50));
    for (const char* shape : {"rounded", "circle", "dots", "diamond", "squircle"}) {
      for (const char* corner : {"rounded", "diamond", "circle"}) {
        QRCodeOptions o = qrOptions(data, 50, "M", shape);
        o.corner_style = corner;
        EXPECT_EQ(render(o), square) << data.size() << " " << shape << " " << corner;
      }
    }
  }
}

TEST(StyledQrRenderer, ShapeSpellingsRenderAlike) {
  const auto circle = render(qrOptions("spelling", 300, "M", "circle"));
  EXPECT_EQ(render(qrOptions("spelling", 300, "M", "circles")), circle);
  EXPECT_EQ(render(qrOptions("spelling", 300, "M", "CIRCLE")), circle);
  const auto square = render(qrOptions("spelling", 300, "M", "square"));
  EXPECT_NE(square, circle);
  EXPECT_EQ(render(qrOptions("spelling", 300, "M", "")), square);
  EXPECT_EQ(render(qrOptions("spelling", 300, "M", "hexagon")), square);
}

TEST(StyledQrRenderer, GradientSpansTheWholeCanvas) {
  QRCodeOptions o = qrOptions("hi", 290);
  const GradientOptions g{{255, 0, 0}, {0, 0, 255}, GradientDirection::Horizontal};
  o.foreground_gradient = g;
  const Raster px = pngPixels(render(o));
  // The first finder module starts at x = 40: not the pure start colour.
  EXPECT_EQ(pixelRgb(px, 40, 40), gradientColour(g, 40, 40, 290));
  EXPECT_NE(pixelRgb(px, 40, 40), g.start_color);
  EXPECT_EQ(pixelRgb(px, 249, 45), gradientColour(g, 249, 45, 290));  // top-right finder's last column
  EXPECT_EQ(pixelRgb(px, 0, 0), WHITE);
  EXPECT_EQ(testing::zxingDecodePng(render(o)), "hi");

  o.foreground_gradient = GradientOptions{{20, 90, 40}, {20, 90, 40}, GradientDirection::Diagonal};
  QRCodeOptions solid = qrOptions("hi", 290);
  solid.foreground_color = {20, 90, 40};
  EXPECT_EQ(render(o), render(solid));
  solid.foreground_color = {1, 2, 3};  // ignored once a gradient is given
  solid.foreground_gradient = o.foreground_gradient;
  EXPECT_EQ(render(o), render(solid));
}

TEST(StyledQrRenderer, TransparencyMakesBackgroundPixelsSeeThrough) {
  struct Case {
    std::optional<std::uint8_t> transparency;
    int colourType;
    std::uint8_t alpha;
  };
  const Case cases[] = {{std::nullopt, 2, 255}, {0, 2, 255},  {1, 6, 252},
                        {50, 6, 127},          {100, 6, 0},   {250, 6, 0}};
  for (const Case& c : cases) {
    QRCodeOptions o = qrOptions("hi", 290);
    o.background_color = {250, 240, 230};
    o.transparency = c.transparency;
    const auto png = render(o);
    EXPECT_EQ(pngColourType(png), c.colourType);
    const Raster px = pngPixels(png);
    EXPECT_EQ(pixelAlpha(px, 0, 0), c.alpha);
    EXPECT_EQ(pixelRgb(px, 0, 0), (Rgb{250, 240, 230}));
    EXPECT_EQ(pixelAlpha(px, 45, 45), 255);  // dark module
  }
}

TEST(StyledQrRenderer, OpaqueLogoCoversItsCentredBox) {
  QRCodeOptions o = qrOptions("https://example.com/logo", 200, "H");
  o.logo_data = makeBytes(solidPng(300, 100, {255, 0, 0}));
  o.logo_size_ratio = 0.2f;
  const Raster px = pngPixels(render(o));
  const Rgb red{255, 0, 0};
  for (std::uint32_t y = 94; y < 107; ++y)
    for (std::uint32_t x = 80; x < 120; ++x) ASSERT_EQ(pixelRgb(px, x, y), red) << x << "," << y;
  EXPECT_NE(pixelRgb(px, 79, 100), red);
  EXPECT_NE(pixelRgb(px, 120, 100), red);
  EXPECT_NE(pixelRgb(px, 100, 93), red);
  EXPECT_NE(pixelRgb(px, 100, 107), red);
}

TEST(StyledQrRenderer, LogoAlphaBlendsOverTheModules) {
  QRCodeOptions plain = qrOptions("https://example.com/blend", 200, "H");
  const Raster under = pngPixels(render(plain));

  QRCodeOptions o = plain;
  o.logo_data = makeBytes(solidPng(40, 40, {255, 255, 255}, 0));  // fully transparent: nothing changes
  EXPECT_EQ(pngPixels(render(o)).pixels, under.pixels);

  o.logo_data = makeBytes(solidPng(40, 40, {255, 255, 255}, 128));  // box 40 x 40 at (80, 80), unchanged size
  const Raster blended = pngPixels(render(o));
  for (std::uint32_t y = 80; y < 120; ++y) {
    for (std::uint32_t x = 80; x < 120; ++x) {
      const std::uint8_t before = pixelRgb(under, x, y).r;
      // a = 128 / 255: black becomes 128, white stays 255.
      ASSERT_EQ(pixelRgb(blended, x, y).r, before == 0 ? 128 : 255) << x << "," << y;
    }
  }
  EXPECT_EQ(pixelRgb(blended, 79, 79), pixelRgb(under, 79, 79));
}

TEST(StyledQrRenderer, TransparencyRuleRunsAfterTheLogo) {
  QRCodeOptions o = qrOptions("https://example.com/after", 200, "H");
  o.background_color = {10, 200, 10};
  o.transparency = 100;
  o.logo_data = makeBytes(solidPng(50, 50, {10, 200, 10}));
  const Raster px = pngPixels(render(o));
  EXPECT_EQ(pixelAlpha(px, 100, 100), 0);  // logo pixel in the background colour
}

TEST(StyledQrRenderer, LogoRatioIsBoundedToTheLevel) {
  QRCodeOptions o = qrOptions("https://example.com/bound", 200, "M");
  o.logo_data = makeBytes(solidPng(64, 64, {0, 0, 255}));
  o.logo_size_ratio = 0.9f;
  const auto big = render(o);
  o.logo_size_ratio = 0.3f;
  EXPECT_EQ(big, render(o));
  o.logo_size_ratio = 0.01f;
  const auto small = render(o);
  o.logo_size_ratio = 0.1f;
  EXPECT_EQ(small, render(o));
  o.logo_size_ratio = std::nullopt;  // 0.2 when absent
  const auto fallback = render(o);
  o.logo_size_ratio = 0.2f;
  EXPECT_EQ(fallback, render(o));
}

TEST(StyledQrRenderer, LogoWarningsAndUndecodableLogo) {
  LogCapture capture;
  QRCodeOptions o = qrOptions("https://example.com/warn", 200, "L");
  o.logo_data = makeBytes(std::vector<std::uint8_t>{});  // present but empty still warns at L and M
  const auto noLogo = render(qrOptions("https://example.com/warn", 200, "L"));
  EXPECT_EQ(render(o), noLogo);
  EXPECT_EQ(capture.count("Logo embedding recommended with error correction 'Q' or 'H' for reliable scanning"), 1);

  o.logo_data = makeBytes(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'});
  EXPECT_EQ(render(o), noLogo);  // drawn without the logo
  int loadWarnings = 0;
  for (const auto& r : capture.records()) {
    if (r.message.rfind("Failed to load logo image: ", 0) == 0) {
      ++loadWarnings;
      EXPECT_EQ(r.level, log::Level::Warn);
      EXPECT_EQ(r.target, "linewright::qr::generator");
    }
  }
  EXPECT_EQ(loadWarnings, 1);

  for (const char* level : {"Q", "H"}) {
    QRCodeOptions quiet = qrOptions("https://example.com/warn", 200, level);
    quiet.logo_data = makeBytes(solidPng(10, 10, {0, 0, 0}));
    render(quiet);
  }
  render(qrOptions("https://example.com/warn", 200, "M"));  // no logo, no warning
  EXPECT_EQ(capture.count("Logo embedding recommended with error correction 'Q' or 'H' for reliable scanning"), 2);
}

TEST(StyledQrRenderer, DataIsEncodedUntrimmedAndByteExact) {
  EXPECT_EQ(zxingDecodePng(render(qrOptions("  leading and trailing  ", 300))), "  leading and trailing  ");
  const std::string binary("nul\0inside\xff\x80\x01", 14);
  for (const char* level : {"L", "M", "Q", "H"}) {
    EXPECT_EQ(zxingDecodePng(render(qrOptions(binary, 300, level))), binary) << level;
  }
  const std::string mixed = "ORDER 12345678901234567890 for r\xc3\xa9sum\xc3\xa9 \xe3\x81\x82";
  EXPECT_EQ(zxingDecodePng(render(qrOptions(mixed, 300, "Q"))), mixed);
}

TEST(StyledQrRenderer, FailureMessages) {
  for (const char* blank : {"", " ", "   ", "\t\n\r ", "\xc2\xa0\xe3\x80\x80"}) {
    EXPECT_EQ(renderError(qrOptions(blank, 200)), "QR code data cannot be empty") << '"' << blank << '"';
  }
  EXPECT_EQ(renderError(qrOptions(std::string(2332, 'a'), 200, "M")), "Failed to generate QR code: data too long");
  EXPECT_EQ(renderError(qrOptions(std::string(2332, 'a'), 200, "L")), "(no error)");

  // The size and its range, not the encoder's "Image is empty".
  EXPECT_EQ(renderError(qrOptions("zero", 0)),
            "Failed to encode QR code image: the size is 0 pixels; it must be between 1 and 4096 pixels");
  EXPECT_EQ(renderError(qrOptions("one", 1)), "(no error)");

  QRCodeOptions big = qrOptions("big logo", 200, "H");
  big.logo_data = makeBytes(std::vector<std::uint8_t>(MAX_LOGO_BYTES + 1, 0));
  EXPECT_EQ(renderError(big),
            "Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
}

TEST(StyledQrRenderer, SizeIsBoundedBeforeAnyCanvasIsMade) {
  EXPECT_EQ(renderError(qrOptions("huge", MAX_QR_SIZE + 1)),
            "QR code size (4097 pixels) exceeds maximum allowed size (4096 pixels). Please use a smaller size.");
  EXPECT_EQ(renderError(qrOptions("huge", 0xFFFFFFFFu)),
            "QR code size (4294967295 pixels) exceeds maximum allowed size (4096 pixels). Please use a smaller size.");
  const Raster largest = pngPixels(render(qrOptions("largest", MAX_QR_SIZE)));
  EXPECT_EQ(largest.width, MAX_QR_SIZE);
  EXPECT_EQ(largest.height, MAX_QR_SIZE);
}

}  // namespace
}  // namespace linewright::engine
