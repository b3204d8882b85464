// The canvas against the printed page: for a table of pages holding every kind of element, the
// canvas at zoom 1, 2 and 4 and the exported PDF rendered by pdftoppm at the same scale agree on
// where each element's ink lies (within 0.3 mm) and on the page as a whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <cstdlib>
#include <algorithm>
#include <memory>

#include "print_match/page_match.h"
#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"
#include "ui/shell/shell.h"

namespace linewright::testing {
namespace {

namespace doc = document;
using ui::ElementKind;

// Edges may differ by this much: a third of a millimetre is below what a pen notices on paper.
constexpr double BOX_TOLERANCE_MM = 0.3;
// At 1 pixel per millimetre an edge is known only through its pixel's anti-aliased coverage, and
// two rasterisers (Qt's and poppler's) shade the same glyph edge up to about a quarter of a pixel
// apart (hairlines and curved tops of small type), so each of the two measured edges may be a
// quarter of a pixel off: the tolerance is never taken below half a pixel. From zoom 2 on this is
// within BOX_TOLERANCE_MM; only zoom 1 (a millimetre a pixel) gets 0.5 mm.
constexpr double BOX_TOLERANCE_PX = 0.5;
// Of the pixels inked in either picture, the share whose grey levels differ by more than a
// quarter of the range. Anti-aliased edges of the same shape drawn by two rasterisers differ
// there by up to half a pixel of coverage, which is what a correctly placed page shows (about
// 0.1 to 0.2 of the ink at zoom 1, where most inked pixels are edge pixels, less at larger
// zooms); a misplaced, resized or turned element differs in most of its ink (0.5 and more).
constexpr double PAGE_DIFFERENCE_LIMIT = 0.3;

QApplication& app() {
  static int argc = 1;
  static char name[] = "test_canvas_print_match";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

doc::Bytes png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

// A dark diagonal gradient with a black frame: ink from edge to edge.
doc::Bytes picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient g(0, 0, width, height);
  g.setColorAt(0, QColor(20, 40, 120));
  g.setColorAt(1, QColor(120, 20, 40));
  p.fillRect(image.rect(), g);
  p.setPen(QPen(Qt::black, std::max(2, width / 50)));
  p.drawRect(image.rect().adjusted(1, 1, -2, -2));
  p.end();
  return png(image);
}

// 20 mm margins; no ruled lines unless asked for (the start offset fills the usable height).
doc::TemplateDocument blankPage(bool lines = false) {
  doc::TemplateDocument page = doc::initialDocument();
  page.settings.margins = {20, 20, 20, 20};
  page.settings.lineSpacing = 8;
  page.settings.lineStartOffset = lines ? 4.0 : 257.0;
  page.settings.lineEndOffset = 0.0;
  page.qrCodeElements.clear();
  page.textElements.clear();
  page.imageElements.clear();
  page.watermark.reset();
  return page;
}

doc::ImageElement image(std::string id, doc::Bytes bytes, double x, double y, std::optional<double> w,
                        std::optional<double> h) {
  doc::ImageElement e;
  e.id = std::move(id);
  e.image_data = std::move(bytes);
  e.width = w;
  e.height = h;
  e.position = {x, y};
  return e;
}

doc::TextElement text(std::string id, std::string font, double size, double y) {
  doc::TextElement e;
  e.id = id;
  e.text = "Letters " + std::to_string(int(size)) + " pt";
  e.font = std::move(font);
  e.font_size = size;
  e.color = {10, 20, 60};
  e.position = {6, y};
  return e;
}

doc::QRCodeElement qr(std::string id, std::string shape, bool seeThrough, double x, double y) {
  doc::QRCodeElement e;
  e.id = id;
  e.options.data = "https://example.org/letters/" + id;
  e.options.size = 150;
  e.options.shape = std::move(shape);
  e.options.foreground_color = {20, 20, 70};
  if (seeThrough) e.options.transparency = 100.0;
  e.position = {x, y};
  return e;
}

struct PageCase {
  std::string what;
  doc::TemplateDocument page;
  bool boxes = true;  // false: a page with ruled lines, compared as a whole only
};

std::vector<PageCase> pages() {
  std::vector<PageCase> cases;
  {
    auto p = blankPage();
    p.imageElements.push_back(image("wide-auto", picture(800, 500), 5, 200, {}, {}));        // 80 x 50 mm
    p.imageElements.push_back(image("tall-auto", picture(300, 600), 100, 180, {}, {}));      // 25 x 50 mm
    p.imageElements.push_back(image("square-width", picture(1000, 1000), 5, 120, 45.0, {}));  // 45 x 45
    p.imageElements.push_back(image("band-height", picture(1600, 400), 70, 140, {}, 20.0));   // 80 x 20
    p.imageElements.push_back(image("stretched", picture(800, 500), 5, 20, 60.0, 60.0));      // 60 x 60
    p.imageElements.push_back(image("small-auto", picture(200, 100), 100, 40, {}, {}));      // 52.9 x 26.5
    cases.push_back({"pictures of several proportions, automatic and fixed sizes", p});
  }
  {
    auto p = blankPage();
    const std::pair<const char*, double> fonts[] = {{"Helvetica", 8},       {"TimesRoman", 12}, {"Courier", 18},
                                                    {"HelveticaBold", 24}, {"TimesItalic", 36}, {"Helvetica", 72}};
    double y = 240;
    for (const auto& [font, size] : fonts) {
      p.textElements.push_back(text(std::string("std-") + font + std::to_string(int(size)), font, size, y));
      y -= size * 0.3528 * 1.4 + 26;
    }
    cases.push_back({"standard fonts, 8 to 72 pt", p});
  }
  {
    auto p = blankPage();
    const std::pair<const char*, double> fonts[] = {{"Lora", 8},      {"Playfair Display", 14}, {"Raleway", 24},
                                                    {"Merriweather", 36}, {"Roboto", 48},      {"Lato", 72}};
    double y = 240;
    for (const auto& [font, size] : fonts) {
      p.textElements.push_back(text(std::string("embedded-") + font, font, size, y));
      y -= size * 0.3528 * 1.4 + 26;
    }
    cases.push_back({"embedded fonts, 8 to 72 pt", p});
  }
  // Sizes that keep the turned text on the page: the page cuts off what runs past its edge.
  const std::pair<double, double> marks[] = {{-90, 60}, {-45, 48}, {0, 36}, {30, 72}, {45, 84}, {90, 24}};
  for (const auto& [angle, size] : marks) {
    auto p = blankPage();
    p.watermark = doc::Watermark{"DRAFT COPY", size, {60, 60, 60}, 1.0, angle};
    cases.push_back({"watermark at " + std::to_string(int(angle)) + " degrees, " + std::to_string(int(size)) + " pt", p});
  }
  {
    auto p = blankPage();
    p.watermark = doc::Watermark{"Confidential", 60, {200, 30, 30}, 0.3, 45};
    cases.push_back({"light watermark, opacity 0.3", p});
  }
  const char* shapes[] = {"square", "rounded", "dots", "diamond", "circle", "squircle"};
  for (int pass = 0; pass < 2; ++pass) {
    auto p = blankPage();
    for (int i = 0; i < 6; ++i)
      p.qrCodeElements.push_back(qr(std::string(shapes[i]) + (pass ? "-b" : "-a"), shapes[i], (i + pass) % 2 == 0,
                                    5 + (i % 3) * 55, 20 + (i / 3) * 100));
    cases.push_back({pass ? "QR codes of every shape (see-through alternating, second set)"
                          : "QR codes of every shape (see-through alternating)",
                     p});
  }
  {
    auto p = blankPage(true);
    p.qrCodeElements.push_back(qr("mixed-qr", "rounded", true, 5, 180));
    p.textElements.push_back(text("mixed-text", "Helvetica", 14, 150));
    p.imageElements.push_back(image("mixed-image", picture(800, 500), 90, 170, {}, {}));
    p.watermark = doc::Watermark{"SAMPLE", 72, {128, 128, 128}, 0.3, 45};
    cases.push_back({"every kind over ruled lines", p, false});
  }
  return cases;
}

struct Fixture {
  ui::MemoryPreferenceStore store;
  ui::I18n i18n{store};
  ui::Shell shell;
  std::unique_ptr<ui::PageCanvas> canvas;
  Fixture() {
    app();
    i18n.initI18n({"en"});
    ui::setI18n(&i18n);
    canvas = std::make_unique<ui::PageCanvas>(shell);
  }
  ~Fixture() { ui::setI18n(nullptr); }

  // The canvas showing `page` at `zoom` with every preview in place, nothing selected.
  QImage show(const doc::TemplateDocument& page, double zoom) {
    shell.replaceDocument(page);
    shell.clearSelection();
    shell.dispatch(ui::UiAction::setCanvasZoom(zoom));
    canvas->resize(canvas->sizeHint());
    QImage warm(canvas->size(), QImage::Format_RGB32);
    canvas->render(&warm);  // asks for the pictures
    QElapsedTimer wait;
    wait.start();
    do {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      canvas->imagePreviews().waitForDecodes();
    } while ((canvas->qrPreviews().busy() || wait.elapsed() < 100) && wait.elapsed() < 60000);
    canvas->resize(canvas->sizeHint());
    return canvasPage(*canvas);
  }

  // Element boxes on the canvas in page mm (top-left origin), widened by `margin` mm.
  std::vector<std::pair<std::string, MmBox>> regions(const doc::TemplateDocument& page, double margin) const {
    const QRectF paper = canvas->pageRect();
    const double z = canvas->zoom();
    std::vector<std::pair<std::string, MmBox>> out;
    auto add = [&](ElementKind kind, int i, const std::string& id) {
      const QRectF r = canvas->elementRect(kind, i);
      out.push_back({id, MmBox{(r.left() - paper.left()) / z - margin, (r.top() - paper.top()) / z - margin,
                               (r.right() - paper.left()) / z + margin, (r.bottom() - paper.top()) / z + margin, false}});
    };
    for (int i = 0; i < int(page.qrCodeElements.size()); ++i) add(ElementKind::Qr, i, page.qrCodeElements[i].id);
    for (int i = 0; i < int(page.textElements.size()); ++i) add(ElementKind::Text, i, page.textElements[i].id);
    for (int i = 0; i < int(page.imageElements.size()); ++i) add(ElementKind::Image, i, page.imageElements[i].id);
    if (page.watermark) out.push_back({"watermark", MmBox{0, 0, 210, 297, false}});
    return out;
  }
};

TEST(CanvasPrintMatch, EveryElementLiesWhereThePageIsPrinted) {
  Fixture f;
  for (const PageCase& c : pages()) {
    std::string error;
    const auto pdf = printedPdf(c.page, &error);
    ASSERT_FALSE(pdf.empty()) << c.what << ": " << error;
    for (const double zoom : {1.0, 2.0, 4.0}) {
      SCOPED_TRACE(c.what + " at zoom " + std::to_string(int(zoom)));
      const QImage onCanvas = f.show(c.page, zoom);
      std::string problems;
      const QImage printed = pdfPage(pdf, zoom, &problems);
      ASSERT_FALSE(printed.isNull()) << problems;
      ASSERT_EQ(onCanvas.size(), printed.size());
      if (const char* dump = std::getenv("LINEWRIGHT_PRINT_MATCH_DUMP")) {  // for looking at a failure
        const QString stem = QStringLiteral("%1/%2-z%3").arg(dump).arg(QString::fromStdString(c.what).replace(' ', '_')).arg(int(zoom));
        onCanvas.save(stem + QStringLiteral("-canvas.png"));
        printed.save(stem + QStringLiteral("-printed.png"));
      }

      const auto ignored = canvasOnlyMarks(c.page, zoom);
      const PageDifference d = pageDifference(onCanvas, printed, zoom, ignored);
      EXPECT_LT(d.share(), PAGE_DIFFERENCE_LIMIT) << d.differing << " of " << d.inkPixels << " inked pixels differ";
      if (!c.boxes) continue;
      for (const auto& [id, region] : f.regions(c.page, 6)) {
        const int ink = std::min(darkestGrey(printed, zoom, region, ignored), darkestGrey(onCanvas, zoom, region, ignored));
        const MmBox want = inkBox(printed, zoom, region, ignored, ink);
        const MmBox got = inkBox(onCanvas, zoom, region, ignored, ink);
        ASSERT_FALSE(want.empty) << id << ": no ink printed in " << describe(region);
        ASSERT_FALSE(got.empty) << id << ": no ink on the canvas in " << describe(region);
        const double worst = std::max({std::abs(want.left - got.left), std::abs(want.right - got.right),
                                       std::abs(want.top - got.top), std::abs(want.bottom - got.bottom)});
        EXPECT_LE(worst, std::max(BOX_TOLERANCE_MM, BOX_TOLERANCE_PX / zoom)) << id << ": printed " << describe(want) << ", canvas " << describe(got);
      }
    }
  }
}

}  // namespace
}  // namespace linewright::testing
