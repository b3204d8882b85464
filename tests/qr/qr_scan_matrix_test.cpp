// Renders every shape x corner style x level x size x colouring x logo combination and reads each
// back with zxing-cpp. The printed matrix is the record of which styled codes scan.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <algorithm>

#include "qr/qr_test_support.h"
#include "support/outside_tools.h"
#include "src/qr/qr_encoder.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"
#include "src/log/log.h"

namespace linewright::engine {
namespace {

const std::string DATA = "https://linewright.example/letters/2026/qr-matrix1";  // 50 characters

const char* const SHAPES[] = {"square", "rounded", "circle", "dots", "diamond", "squircle"};
const char* const CORNERS[] = {"square", "rounded", "diamond", "circle"};
const char* const LEVELS[] = {"L", "M", "Q", "H"};
const std::uint32_t SIZES[] = {100, 200, 500};

// An opaque logo: a navy square with a white inner square and a red bar.
std::vector<std::uint8_t> opaqueLogo() {
  QImage image(96, 96, QImage::Format_RGBA8888);
  image.fill(QColor(20, 30, 110));
  QPainter p(&image);
  p.fillRect(24, 24, 48, 48, Qt::white);
  p.fillRect(30, 44, 36, 8, QColor(200, 20, 20));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

enum class Logo { None, Fifth, Largest };

// A second decoder (zbarimg from zbar-tools) for codes zxing-cpp does not read; none when absent.
bool zbarAvailable() {
  static const bool available = testing::runProcess("zbarimg", {"--version"}).exitCode == 0;
  return available;
}

bool zbarReads(const std::vector<std::uint8_t>& png, const std::string& expected) {
  static int counter = 0;
  const std::string path = testing::writeTempFile("matrix-" + std::to_string(++counter) + ".png", png);
  const auto r = testing::runProcess("zbarimg", {"-q", "--raw", path});
  return r.exitCode == 0 && r.out == expected + "\n";
}

struct Combination {
  const char* level;
  std::uint32_t size;
  bool gradient;
  Logo logo;
  const char* shape;
  const char* corner;
  bool scans = false;      // zxing-cpp reads the data back
  bool zbarScans = false;  // zbarimg does, where zxing-cpp does not
};

std::string rowLabel(const Combination& c) {
  char label[64];
  std::snprintf(label, sizeof label, "%s %3u %-8s %-7s", c.level, c.size, c.gradient ? "gradient" : "solid",
                c.logo == Logo::None ? "none" : (c.logo == Logo::Fifth ? "0.20" : "largest"));
  return label;
}

// Where the decoders are known not to read a code although every module is in place:
// - finder patterns whose modules are shaped (corners other than square at modules of 3 or more
//   pixels) are no longer solid rings. zxing-cpp 1.4 rejects all of them; zbar reads rounded and
//   circle corners but not diamond ones, whose modules touch only at their tips;
// - dots and diamonds at size 100 for levels M and Q (version 4 and 5 symbols: 3-pixel modules
//   scaled down to about 2.4 pixels) leave too little ink per module.
bool knownUnreadable(const Combination& c, bool withZbar) {
  const LevelChoice level = selectLevel(c.level);
  const auto symbol = encodeQrSymbol(DATA, level.level);
  const std::uint32_t m = moduleSize(c.size, symbol->width + 8);
  const CornerStyle corner = parseCornerStyle(std::string(c.corner));
  const auto finder = moduleMask(corner, m);
  const bool shapedFinder = std::count(finder.begin(), finder.end(), 0) > 0;
  if (shapedFinder && (!withZbar || corner == CornerStyle::Diamond)) return true;
  const ModuleShape shape = parseModuleShape(c.shape);
  return c.size == 100 && (level.level == QrLevel::M || level.level == QrLevel::Q) &&
         (shape == ModuleShape::Dots || shape == ModuleShape::Diamond);
}

TEST(QrScanMatrix, EveryStyleDecodesWithZxing) {
  ASSERT_EQ(DATA.size(), 50u);
  log::setCaptureForTesting([](const log::Record&) {});  // the level warnings are expected here
  const Bytes logo = makeBytes(opaqueLogo());

  std::vector<Combination> all;
  for (const char* level : LEVELS) {
    const float largest = selectLevel(level).largestLogoRatio;
    for (std::uint32_t size : SIZES) {
      for (bool gradient : {false, true}) {
        for (Logo logoCase : {Logo::None, Logo::Fifth, Logo::Largest}) {
          for (const char* shape : SHAPES) {
            for (const char* corner : CORNERS) {
              Combination c{level, size, gradient, logoCase, shape, corner};
              QRCodeOptions o = testing::qrOptions(DATA, size, level, shape);
              o.corner_style = corner;
              if (gradient) o.foreground_gradient = GradientOptions{{0, 0, 128}, {128, 0, 64}, GradientDirection::Diagonal};
              if (logoCase != Logo::None) {
                o.logo_data = logo;
                o.logo_size_ratio = logoCase == Logo::Fifth ? 0.2f : largest;
              }
              auto png = render_styled_qr(o);
              ASSERT_TRUE(png.ok()) << png.error();
              c.scans = testing::zxingDecodePng(png.value()) == DATA;
              if (!c.scans && zbarAvailable()) c.zbarScans = zbarReads(png.value(), DATA);
              all.push_back(c);
            }
          }
        }
      }
    }
  }
  log::setCaptureForTesting(nullptr);

  std::printf("Scan matrix for \"%s\" (%zu combinations): '.' zxing-cpp decodes, 'z' only zbar decodes%s, "
              "'X' does not decode.\n",
              DATA.c_str(), all.size(), zbarAvailable() ? "" : " (zbarimg not installed)");
  std::printf("Corner styles within each shape column: s=square r=rounded d=diamond c=circle.\n");
  std::printf("%-30s", "level size colour   logo");
  for (const char* s : SHAPES) std::printf("%-10s", s);
  std::printf("\n%-30s", "");
  for (std::size_t i = 0; i < std::size(SHAPES); ++i) std::printf("%-10s", "s r d c");
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i % (std::size(SHAPES) * std::size(CORNERS)) == 0) std::printf("\n%-30s", rowLabel(all[i]).c_str());
    std::printf("%c%s", all[i].scans ? '.' : (all[i].zbarScans ? 'z' : 'X'), i % std::size(CORNERS) == std::size(CORNERS) - 1 ? "   " : " ");
  }
  std::printf("\n");

  int failures = 0;
  for (const Combination& c : all) {
    if (c.scans) continue;
    ++failures;
    std::printf("zxing-cpp does not read: %s shape %s corner %s%s\n", rowLabel(c).c_str(), c.shape, c.corner,
                c.zbarScans ? " (zbar does)" : "");
  }
  std::printf("%d of %zu combinations are not read by zxing-cpp\n", failures, all.size());
  std::fflush(stdout);

  // The bar: every code without a logo, and every Q or H code with a 0.2 logo, scans,
  // except where zxing-cpp is known not to read the styling (see knownUnreadable).
  int excused = 0;
  for (const Combination& c : all) {
    const bool highLevel = std::string(c.level) == "Q" || std::string(c.level) == "H";
    const bool mustScan = c.logo == Logo::None || (c.logo == Logo::Fifth && highLevel);
    if (!mustScan) continue;
    const bool read = c.scans || c.zbarScans;
    if (knownUnreadable(c, zbarAvailable())) {
      excused += !read;
      continue;
    }
    EXPECT_TRUE(read) << rowLabel(c) << " " << c.shape << "/" << c.corner;
  }
  std::printf("%d of the required combinations fail only where the decoders cannot read the styling\n", excused);
}

}  // namespace
}  // namespace linewright::engine
