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
#include <cstdio>
#include <map>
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

// There is one application for the whole process, created on first use and never destroyed. argc
// and argv are static because QApplication needs them to stay valid as long as it lives.
QApplication& app() {
  static int argc = 1;
  static char name[] = "test_canvas_print_match";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// Encodes the image as PNG in memory and returns the bytes as shared, immutable data, the form an
// image element holds.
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
  // The frame's pen grows with the picture: width / 50, at least 2 px. An 800 px picture gets a 16
  // px frame.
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
  // A start offset of 4 puts the first rule just inside the content area. The large offset pushes
  // every rule past it, as the comment above says.
  page.settings.lineStartOffset = lines ? 4.0 : 257.0;
  page.settings.lineEndOffset = 0.0;
  // Each case starts with no QR codes, text, images or watermark, whatever initialDocument put
  // there.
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
  // The data includes the id, so every code on a page encodes something different.
  e.options.data = "https://example.org/letters/" + id;
  e.options.size = 150;
  e.options.shape = *linewright::engine::moduleShapeFromName(shape);
  e.options.foreground_color = {20, 20, 70};
  // Transparency 100 is the see-through variant that the QR pages alternate.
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
      // Moves by the text's height (points × 0.3528 mm × 1.4) plus a 26 mm gap. Starting from 240,
      // the five steps before the 72 pt line add up to about 178.4 mm, so that line sits near
      // 61.6.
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
      // Each font appears once on this page, so the name alone keeps the ids distinct.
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
    // The ruled lines add ink under every element, so this page is compared only as a whole.
    cases.push_back({"every kind over ruled lines", p, false});
  }
  // Other paper: the elements keep their place from the content area, the page its size.
  for (const doc::PageSize size : {doc::PageSize::Letter, doc::PageSize::Legal, doc::PageSize::A5, doc::PageSize::B5}) {
    auto p = blankPage();
    p.settings.pageSize = size;
    p.settings.lineStartOffset = 0.0;
    // A 400 mm spacing exceeds the height of each of these papers, so no rows appear even with the
    // start offset at 0.
    p.settings.lineSpacing = 400;  // no rows
    p.qrCodeElements.push_back(qr("paper-qr", "square", false, 5, 5));
    p.textElements.push_back(text("paper-text", "Helvetica", 14, 80));
    p.watermark = doc::Watermark{"PAPER", 48, {90, 90, 90}, 1.0, 30};
    cases.push_back({"elements on " + std::string(linewright::engine::pageSizeName(size)) + " paper", p});
  }
  // Every ruling, compared as a whole and by the box its marks fill.
  struct Ruled {
    const char* what;
    doc::PageSize size;
    doc::Ruling ruling;
  };
  doc::Ruling dashed;
  dashed.style = doc::LineStyle::Dashed;
  dashed.weight = 1.0;
  dashed.color = {40, 60, 160};
  dashed.marginRule.enabled = true;
  doc::Ruling dots;
  dots.kind = doc::RulingKind::DotGrid;
  dots.weight = 1.5;
  doc::Ruling squares;
  squares.kind = doc::RulingKind::SquaredGrid;
  squares.weight = 0.5;
  squares.color = {60, 90, 200};
  doc::Ruling hand;
  hand.kind = doc::RulingKind::Handwriting;
  hand.weight = 0.75;
  hand.marginRule = {true, 12, {200, 40, 60}};
  doc::Ruling dotted;
  dotted.style = doc::LineStyle::Dotted;
  dotted.weight = 2.0;
  for (const Ruled& r : {Ruled{"dashed lines with a margin rule", doc::PageSize::A4, dashed},
                         Ruled{"dot grid", doc::PageSize::A4, dots}, Ruled{"squared grid", doc::PageSize::Letter, squares},
                         Ruled{"handwriting ruling", doc::PageSize::A5, hand},
                         Ruled{"dotted lines", doc::PageSize::Legal, dotted}}) {
    auto p = blankPage(true);
    p.settings.pageSize = r.size;
    p.settings.ruling = r.ruling;
    // Each ruling case keeps boxes on, so the ruling is also measured as a box of its own.
    cases.push_back({std::string(r.what) + " on " + std::string(linewright::engine::pageSizeName(r.size)), p});
  }
  return cases;
}

// The store is declared before i18n because i18n is built from it, and members are constructed in
// declaration order. The global i18n pointer is cleared on destruction, so nothing keeps pointing
// at the destroyed member.
struct Fixture {
  ui::MemoryPreferenceStore store;
  ui::I18n i18n{store};
  ui::Shell shell;
  std::unique_ptr<ui::PageCanvas> canvas;
  Fixture() {
    app();
    i18n.initI18n({"en"});
    ui::setI18n(&i18n);
    // The canvas is created after the global i18n is set.
    canvas = std::make_unique<ui::PageCanvas>(shell);
  }
  ~Fixture() { ui::setI18n(nullptr); }

  // The canvas showing `page` at `zoom` with every preview in place, nothing selected.
  void show(const doc::TemplateDocument& page, double zoom) {
    // The whole document is replaced, and the selection cleared, so no outline from a previous
    // case is drawn.
    shell.replaceDocument(page);
    shell.clearSelection();
    shell.dispatch(ui::UiAction::setCanvasZoom(zoom));
    canvas->resize(canvas->sizeHint());
    QImage warm(canvas->size(), QImage::Format_RGB32);
    canvas->render(&warm);  // asks for the pictures
    QElapsedTimer wait;
    wait.start();
    // Events are pumped for at least 100 ms and until the QR previews are no longer busy, with a
    // 60 s cap so a stuck preview cannot hang the run. Image decodes are awaited on every round.
    do {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      canvas->imagePreviews().waitForDecodes();
    } while ((canvas->qrPreviews().busy() || wait.elapsed() < 100) && wait.elapsed() < 60000);
    canvas->resize(canvas->sizeHint());
  }

};

TEST(CanvasPrintMatch, EveryElementLiesWhereThePageIsPrinted) {
  Fixture f;
  const char* dump = std::getenv("LINEWRIGHT_PRINT_MATCH_DUMP");  // a folder, for looking at a failure
  std::map<int, double> largestShare, largestEdge;  // by zoom: the record behind the limits
  for (const PageCase& c : pages()) {
    std::string error;
    // One PDF per page serves all three zooms. comparePrint renders it at each canvas zoom.
    const auto pdf = printedPdf(c.page, &error);
    ASSERT_FALSE(pdf.empty()) << c.what << ": " << error;
    for (const double zoom : {1.0, 2.0, 4.0}) {
      SCOPED_TRACE(c.what + " at zoom " + std::to_string(int(zoom)));
      f.show(c.page, zoom);
      std::string stem;
      // Spaces in the case name become underscores, and the zoom is appended, to make file stems.
      if (dump) stem = std::string(dump) + "/" + QString::fromStdString(c.what).replace(' ', '_').toStdString() + "-z" +
                       std::to_string(int(zoom));
      // Each element's box is widened by 6 mm so that ink falling just outside it on either
      // rendering is still found.
      const PrintComparison m = comparePrint(*f.canvas, c.page, pdf, c.boxes, 6, stem);
      ASSERT_EQ(m.error, "");
      // The largest share and edge seen at each zoom are printed at the end, as the record behind
      // the limits.
      largestShare[int(zoom)] = std::max(largestShare[int(zoom)], m.page.share());
      for (const ElementMatch& e : m.elements) largestEdge[int(zoom)] = std::max(largestEdge[int(zoom)], e.worst);
      EXPECT_LT(m.page.share(), PAGE_DIFFERENCE_LIMIT) << m.page.differing << " of " << m.page.inkPixels
                                                       << " inked pixels differ";
      for (const ElementMatch& e : m.elements) {
        EXPECT_FALSE(e.printed.empty) << e.id << ": no ink printed";
        EXPECT_LE(e.worst, boxTolerance(zoom)) << e.id << ": printed " << describe(e.printed) << ", canvas "
                                               << describe(e.canvas);
      }
    }
  }
  // Prints one summary line per zoom whether or not any check failed.
  for (const auto& [zoom, share] : largestShare)
    std::printf("zoom %d: largest share of differing ink %.3f, largest edge difference %.3f mm\n", zoom, share,
                largestEdge[zoom]);
}

}  // namespace
}  // namespace linewright::testing
