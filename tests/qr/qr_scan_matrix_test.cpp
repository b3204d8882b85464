// Renders every shape x corner style x level x size x colouring x logo combination, reads each
// back with both zxing-cpp and zbar, and asks the scan verdict about each. The printed tables are
// the record of which styled codes scan and of what the verdict says about those that do not.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <map>

#include "qr/qr_test_support.h"
#include "src/log/log.h"
#include "src/qr/qr_encoder.h"
#include "src/pdf/generator/qr_in_place_verdict.h"
#include "src/qr/qr_scan_verdict.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

const std::string DATA = "https://linewright.example/letters/2026/qr-matrix1";  // 50 characters

const char* const SHAPES[] = {"square", "rounded", "circle", "dots", "diamond", "squircle"};
const char* const CORNERS[] = {"square", "rounded", "diamond", "circle"};
const char* const LEVELS[] = {"L", "M", "Q", "H"};
const std::uint32_t SIZES[] = {100, 200, 500};
constexpr std::size_t ROW = std::size(SHAPES) * std::size(CORNERS);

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

struct Combination {
  const char* level;
  std::uint32_t size;
  bool gradient;
  Logo logo;
  const char* shape;
  const char* corner;
  QRCodeOptions options;
  std::string file;  // the PNG, for zbarimg
  bool zxing = false, zbar = false;
  QrScanVerdict verdict;
  QrScanVerdict inPlace;  // on the ruled page at its default position
};

std::string rowLabel(const Combination& c) {
  char label[64];
  std::snprintf(label, sizeof label, "%s %3u %-8s %-7s", c.level, c.size, c.gradient ? "gradient" : "solid",
                c.logo == Logo::None ? "none" : (c.logo == Logo::Fifth ? "0.20" : "largest"));
  return label;
}

// '.' both decoders read it, 'x' only zxing-cpp, 'z' only zbar, 'X' neither.
char readingMark(const Combination& c) { return c.zxing ? (c.zbar ? '.' : 'x') : (c.zbar ? 'z' : 'X'); }

// The verdict in one letter: '.' scans, 'S' scans only larger (modules too small), 'L' logo too
// large, 'C' low contrast, 'U' styling unreadable.
char verdictMark(const QrScanVerdict& v) {
  if (v.outcome == QrScanOutcome::Scans) return '.';
  switch (v.reason) {
    case QrScanReason::ModulesTooSmall: return 'S';
    case QrScanReason::LogoTooLarge: return 'L';
    case QrScanReason::LowContrast: return 'C';
    default: return 'U';
  }
}

// Whether the shape's modules keep a painted pixel each once this code is scaled to its size.
bool modulesSurvive(const Combination& c) {
  const auto symbol = encodeQrSymbol(DATA, selectLevel(c.level).level);
  const std::uint32_t span = symbol->width + 2 * QUIET_ZONE_MODULES;
  return modulesSurviveScaling(parseModuleShape(c.shape), moduleSize(c.size, span), span, c.size);
}

// One table, a row per level / size / colouring / logo and a column per shape and corner style,
// of the rows `pick` selects where some cell is not '.'.
template <class Pick, class Mark>
void printTable(const char* title, const std::vector<Combination>& all, Pick pick, Mark mark) {
  std::printf("\n%s\n%-30s", title, "level size colour   logo");
  for (const char* s : SHAPES) std::printf("%-10s", s);
  std::printf("\n%-30s", "");
  for (std::size_t i = 0; i < std::size(SHAPES); ++i) std::printf("%-10s", "s r d c");
  std::printf("\n");
  for (std::size_t row = 0; row < all.size(); row += ROW) {
    if (!pick(all[row])) continue;
    std::string cells;
    bool any = false;
    for (std::size_t i = row; i < row + ROW; ++i) {
      const char m = mark(all[i]);
      any = any || m != '.';
      cells += m;
      cells += (i - row) % std::size(CORNERS) == std::size(CORNERS) - 1 ? "   " : " ";
    }
    if (any) std::printf("%-30s%s\n", rowLabel(all[row]).c_str(), cells.c_str());
  }
}

TEST(QrScanMatrix, EveryStyleDecodesWithBothDecodersAndTheVerdictAgrees) {
  ASSERT_EQ(DATA.size(), 50u);
  ASSERT_TRUE(testing::zbarAvailable()) << "zbarimg (zbar-tools) is missing: run scripts/setup.sh";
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
              Combination c{level, size, gradient, logoCase, shape, corner, testing::qrOptions(DATA, size, level, shape)};
              c.options.corner_style = corner;
              if (gradient) c.options.foreground_gradient = GradientOptions{{0, 0, 128}, {128, 0, 64}, GradientDirection::Diagonal};
              if (logoCase != Logo::None) {
                c.options.logo_data = logo;
                c.options.logo_size_ratio = logoCase == Logo::Fifth ? 0.2f : largest;
              }
              auto png = render_styled_qr(c.options);
              ASSERT_TRUE(png.ok()) << png.error();
              c.zxing = testing::zxingDecodePng(png.value()) == DATA;
              c.file = testing::writeTempFile("matrix-" + std::to_string(all.size()) + ".png", png.value());
              auto verdict = qr_scan_verdict(c.options);
              ASSERT_TRUE(verdict.ok()) << verdict.error();
              c.verdict = verdict.value();
              // Placed on the ruled page where a new code lands: the lines lie under its printed
              // background, so the verdict in place is the code's own (judged from this render).
              TemplateData page;
              page.margins = {20, 20, 20, 20};
              page.line_spacing = 8;
              const double side = size / 3.7795277;
              page.qr_codes.push_back({c.options, {(170 - side) / 2, (257 - side) / 2}});
              auto inPlace = qr_scan_verdict_in_place(page, 0, c.verdict);
              ASSERT_TRUE(inPlace.ok()) << inPlace.error();
              c.inPlace = inPlace.value();
              all.push_back(std::move(c));
            }
          }
        }
      }
    }
  }
  log::setCaptureForTesting(nullptr);
  std::vector<std::string> files;
  for (const Combination& c : all) files.push_back(c.file);
  const auto zbar = testing::zbarReadFiles(files);
  for (Combination& c : all) c.zbar = zbar.count(c.file) && zbar.at(c.file) == DATA;

  std::printf("Scan matrix for \"%s\" (%zu combinations). Corner styles within each shape column: "
              "s=square r=rounded d=diamond c=circle.\n",
              DATA.c_str(), all.size());
  printTable("What the decoders do not read, with a logo or at size 100 ('.' both read it, 'x' only zxing-cpp, "
             "'z' only zbar, 'X' neither):",
             all, [](const Combination& c) { return c.logo != Logo::None || c.size == 100; }, readingMark);
  printTable("Every row without a logo that is not read by both decoders (none expected at 200 and 500):", all,
             [](const Combination& c) { return c.logo == Logo::None; }, readingMark);
  printTable("The verdict where it is not 'scans' ('S' scans only at larger sizes: modules too small, 'L' the logo "
             "covers too much, 'C' low contrast, 'U' styling unreadable):",
             all, [](const Combination&) { return true; }, [](const Combination& c) { return verdictMark(c.verdict); });

  std::map<std::string, int> counts;
  for (const Combination& c : all) {
    counts[std::string(qrScanOutcomeCode(c.verdict.outcome)) + " / " + std::string(qrScanReasonCode(c.verdict.reason))]++;
  }
  std::printf("\nVerdicts:");
  for (const auto& [what, n] : counts) std::printf("  %s: %d", what.c_str(), n);
  std::printf("\n");
  std::fflush(stdout);

  // The same code without its logo, for every combination with one.
  std::map<std::string, const Combination*> withoutLogo;
  for (const Combination& c : all)
    if (c.logo == Logo::None) withoutLogo[rowLabel(c).substr(0, 15) + c.shape + c.corner] = &c;

  for (const Combination& c : all) {
    const std::string where = rowLabel(c) + " " + c.shape + "/" + c.corner;
    // Without a logo both decoders read every code at 200 and 500, and at 100 wherever the
    // shape's modules survive the scaling to 100 pixels.
    if (c.logo == Logo::None && (c.size != 100 || modulesSurvive(c))) {
      EXPECT_TRUE(c.zxing) << "zxing-cpp: " << where;
      EXPECT_TRUE(c.zbar) << "zbar: " << where;
    }
    // The verdict reads the code as zxing-cpp does, so it never calls unreadable what both read.
    EXPECT_EQ(c.verdict.outcome == QrScanOutcome::Scans, c.zxing) << "verdict: " << where;
    EXPECT_FALSE(c.verdict.outcome != QrScanOutcome::Scans && c.zxing && c.zbar) << "verdict: " << where;
    EXPECT_EQ(c.verdict.level, c.level);
    EXPECT_EQ(c.inPlace.outcome, c.verdict.outcome) << "in place: " << where;
    EXPECT_EQ(c.inPlace.reason, c.verdict.reason) << "in place: " << where;
    if (c.verdict.outcome == QrScanOutcome::Scans) EXPECT_EQ(c.verdict.reason, QrScanReason::None) << where;
    // A code without a logo that fails can only fail for the size of its modules.
    if (c.logo == Logo::None && c.verdict.outcome != QrScanOutcome::Scans) {
      EXPECT_EQ(c.verdict.outcome, QrScanOutcome::ScansOnlyLarger) << where;
      EXPECT_EQ(c.verdict.reason, QrScanReason::ModulesTooSmall) << where;
    }
    // A code that its logo alone makes unreadable is blamed on the logo.
    if (c.logo != Logo::None && c.verdict.outcome != QrScanOutcome::Scans &&
        withoutLogo.at(rowLabel(c).substr(0, 15) + c.shape + c.corner)->zxing) {
      EXPECT_EQ(c.verdict.outcome, QrScanOutcome::DoesNotScan) << where;
      EXPECT_EQ(c.verdict.reason, QrScanReason::LogoTooLarge) << where;
    }
  }
}

}  // namespace
}  // namespace linewright::engine
