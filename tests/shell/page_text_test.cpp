// The canvas draws page text glyph for glyph as the PDF prints it: the same glyphs of the same
// font files at the same places. Each sample sentence in each font is drawn by the canvas's text
// painter and printed by the engine; poppler renders the PDF at the same scale, and the two
// pictures agree in their ink box (within 0.3 mm) and in their ink, pixel by pixel, at the
// text's baseline start. Where the canvas puts that baseline start on the page is the canvas
// geometry's matter; this compares what is drawn from it.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "pdf_text/text_pdf_support.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/text/text_layout.h"
#include "support/outside_tools.h"
#include "ui/canvas/page_text.h"

namespace linewright::testing {
namespace {

constexpr double PX_PER_MM = 8;  // 203.2 dots per inch
constexpr double DPI = PX_PER_MM * 25.4;
constexpr double SIZE_PT = 14;
constexpr double PT_PER_MM_CANVAS = 2.83465;  // the canvas's glyph size: points / 2.83465 x zoom

const std::vector<std::pair<std::string, std::string>> SENTENCES = {
    {"en", "Dear friend, thank you for the letter."},
    {"de", "Grüße aus München – schöne Straße!"},
    {"fr", "Ça me plaît : où êtes-vous, Chloé ?"},
    {"es", "¿Qué tal? Mañana, señor Muñoz."},
    {"fi", "Hyvää päivää, Åland ja Öljymäki."},
    {"sv", "Hej! Räksmörgås på Östermalm."},
    {"pl", "Zażółć gęślą jaźń, Łódź."},
    {"ru", "Привет, мир! Съешь ещё этих булок."},
    {"ja", "こんにちは、世界。お手紙ありがとう。"},
    {"ar", "السلام عليكم، شكراً على الرسالة"},
    {"el", "Γειά σου κόσμε! Καλημέρα."},
    {"he", "שלום עולם, תודה על המכתב"},
    {"vi", "Tiếng Việt: Nguyễn Thị Hạnh, cảm ơn."},
    {"emoji", "Emoji 😀 👍🏽 ❤️ 🇫🇮 👨‍👩‍👧 ✉"},
};

class PageTextTest : public ::testing::TestWithParam<bool> {};

// One application for the whole program: the raw fonts the painter keeps belong to it.
QGuiApplication& application() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

TEST_P(PageTextTest, CanvasDrawsTheGlyphsThePdfPrintsWhereItPrintsThem) {
  application();
  if (GetParam()) {
    // The dark theme changes the surround, never the page: the text is drawn the same.
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1a, 0x1a, 0x2e));
    dark.setColor(QPalette::WindowText, Qt::white);
    QGuiApplication::setPalette(dark);
  }
  WarningCapture warnings;
  const double x = 10, y = 200;  // mm from the content area's lower-left corner
  for (const char* font : {"Helvetica", "TimesRoman", "Open Sans", "Lora"}) {
    for (const auto& [language, sentence] : SENTENCES) {
      const auto pdf = buildTextPage({textElement(sentence, font, x, y, SIZE_PT)});
      ASSERT_FALSE(pdf.empty());
      const std::string file = writeTempFile("page-text.pdf", pdf);
      // Only the strip of the page around the line: 160 mm wide, from 10 mm above the baseline
      // to 5 mm below it.
      const int left = int((MARGIN_MM + x - 2) * PX_PER_MM), top = int((297.0 - MARGIN_MM - y - 10) * PX_PER_MM);
      ASSERT_EQ(runProcess("pdftoppm", {"-r", std::to_string(DPI), "-x", std::to_string(left), "-y", std::to_string(top),
                                        "-W", std::to_string(int(160 * PX_PER_MM)), "-H", std::to_string(int(15 * PX_PER_MM)),
                                        "-gray", "-png", "-singlefile", file, tempPath("page-text-print")})
                    .exitCode,
                0);
      const QImage printed =
          QImage(QString::fromStdString(tempPath("page-text-print.png"))).convertToFormat(QImage::Format_Grayscale8);
      ASSERT_FALSE(printed.isNull());

      // The canvas's painter on a white strip of the same size, baseline at the same point.
      QImage drawn(printed.size(), QImage::Format_RGB32);
      drawn.fill(Qt::white);
      const auto layout = ui::pageTextLayout(font, sentence);
      ASSERT_TRUE(layout) << font << ", " << language;
      {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing);
        // The printed baseline; the PDF sets text with CJK characters half a millimetre lower.
        const auto text = engine::pdf::decodeUtf8(sentence);
        const double cjk = std::any_of(text.begin(), text.end(), engine::pdf::isCjkChar) ? 0.5 : 0;
        const QPointF baseline((MARGIN_MM + x) * PX_PER_MM - left, (297.0 - MARGIN_MM - y + cjk) * PX_PER_MM - top);
        p.translate(baseline);
        p.fillPath(ui::pageTextOutline(*layout, SIZE_PT / PT_PER_MM_CANVAS * PX_PER_MM), Qt::black);
      }
      drawn = drawn.convertToFormat(QImage::Format_Grayscale8);
      const QRect a = inkBox(printed), b = inkBox(drawn);
      ASSERT_FALSE(a.isNull()) << font << ", " << language << ": nothing printed";
      ASSERT_FALSE(b.isNull()) << font << ", " << language << ": nothing drawn";
      const double tolerance = 0.3 * PX_PER_MM;
      EXPECT_NEAR(a.left(), b.left(), tolerance) << font << ", " << language;
      EXPECT_NEAR(a.right(), b.right(), tolerance) << font << ", " << language;
      EXPECT_NEAR(a.top(), b.top(), tolerance) << font << ", " << language;
      EXPECT_NEAR(a.bottom(), b.bottom(), tolerance) << font << ", " << language;
      // Ink against ink over the union of both boxes, the drawing moved by at most one pixel
      // (an eighth of a millimetre: the two rasterisers place pixel centres differently), so
      // that only anti-aliased edges may differ.
      const QRect both = a.united(b).adjusted(-1, -1, 1, 1);
      double best = 1;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int inked = 0, differing = 0;
          for (int py = std::max(both.top(), 1); py <= std::min(both.bottom(), printed.height() - 2); ++py) {
            const uchar* pa = printed.constScanLine(py);
            const uchar* pb = drawn.constScanLine(py + dy);
            for (int px = std::max(both.left(), 1); px <= std::min(both.right(), printed.width() - 2); ++px) {
              const bool ia = pa[px] < 128;
              const bool ib = pb[px + dx] < 128;
              inked += ia || ib;
              differing += ia != ib;
            }
          }
          best = std::min(best, double(differing) / std::max(inked, 1));
        }
      }
      // Measured: 11 to 25 % (the two rasterisers' anti-aliasing differs at the stroke edges, and
      // the thin strokes of Naskh are nearly all edge); a wrong glyph, font or place differs in far
      // more. A line the PDF keeps in a standard font is drawn by the reader with the system's
      // substitute for the font's name, and the canvas draws that same face at the font's widths.
      EXPECT_LT(best, 0.3) << font << ", " << language << ": " << best * 100 << " % of the inked pixels differ";
      if (HasFailure()) {
        drawn.save(QString::fromStdString(tempPath("page-text-drawn-" + language + ".png")));
        printed.save(QString::fromStdString(tempPath("page-text-printed-" + language + ".png")));
        return;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, PageTextTest, ::testing::Values(false, true));

}  // namespace
}  // namespace linewright::testing
