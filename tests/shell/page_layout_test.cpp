// Where the canvas puts the page and the elements, without a widget: page and content rectangles,
// element rectangles by kind, the hit test's order, the handle and the region a change repaints.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/canvas/page_layout.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

// Text 40 px wide per character at any em, 10 px above and 3 px below its baseline; pictures of
// 100 x 50 mm once "decoded".
ElementMeasures fakeMeasures(bool decoded = true) {
  // Fixed measures make every expected rectangle computable by hand, with no fonts and no image
  // decoding.
  ElementMeasures m;
  m.textExtent = [](const doc::TextElement& e, double) {
    // A text of n characters is 40·n px wide, at least 40 for an empty one, with a 10 px ascent
    // and a 3 px descent.
    return PageTextExtent{40.0 * double(std::max<std::size_t>(1, e.text.size())), 10, 3};
  };
  m.naturalImageSize = [decoded](const doc::ImageElement&) -> std::optional<SizeMm> {
    if (!decoded) return std::nullopt;
    return SizeMm{100, 50};
  };
  return m;
}

doc::QRCodeElement qrAt(double x, double y, double size = 200) {
  doc::QRCodeElement e;
  // The id is built from the whole-millimetre position, so codes at distinct spots get distinct
  // ids.
  e.id = "q" + std::to_string(int(x)) + "-" + std::to_string(int(y));
  e.options.size = size;
  e.position = {x, y};
  return e;
}

doc::ImageElement imageAt(double x, double y, std::optional<double> w, std::optional<double> h) {
  doc::ImageElement e;
  e.id = "i" + std::to_string(int(x));
  e.image_data = linewright::engine::makeBytes({1, 2, 3});
  e.width = w;
  e.height = h;
  e.position = {x, y};
  return e;
}

void expectRect(const QRectF& r, double x, double y, double w, double h) {
  // The page's geometry is single precision, as the PDF's.
  EXPECT_NEAR(r.x(), x, 1e-3);
  EXPECT_NEAR(r.y(), y, 1e-3);
  EXPECT_NEAR(r.width(), w, 1e-3);
  EXPECT_NEAR(r.height(), h, 1e-3);
}

}  // namespace

TEST(PageLayout, PageAndContentFollowZoomWidthAndMargins) {
  struct Case {
    const char* what;
    double zoom, width;
    doc::Margins margins;
    double pageX;                      // px; the page's top is always the padding
    double contentX, contentY, contentW, contentH;  // px
  };
  const Case cases[] = {
      {"centred in a wide canvas", 2, 1000, {20, 20, 20, 20}, 290, 330, 56, 340, 514},
      {"padding in a narrow canvas", 1, 100, {20, 20, 20, 20}, 16, 36, 36, 170, 257},
      {"odd room rounds the page to a whole pixel", 1, 300.5, {10, 30, 5, 15}, 45, 50, 26, 190, 257},
      {"margins wider than the page leave no width", 2, 1000, {20, 20, 120, 120}, 290, 530, 56, 0, 514},
  };
  const doc::TemplateDocument base = doc::initialDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc::TemplateDocument d = base;
    d.settings.margins = c.margins;
    const PageLayout layout(d, c.zoom, c.width, fakeMeasures());
    // At zoom 2 the page is 420 px wide, so in a 1000 px canvas it starts at (1000 − 420) / 2 =
    // 290. A canvas narrower than the page pins it at the 16 px padding, and 90.5 / 2 = 45.25
    // rounds to 45. The margins run top, bottom, left, right: left 5 puts the content at 45 + 5 =
    // 50 and top 10 at 16 + 10 = 26. Margins wider than the page clamp the content width to 0.
    expectRect(layout.pageRect(), c.pageX, PAGE_PADDING_PX, 210 * c.zoom, 297 * c.zoom);
    expectRect(layout.contentRect(), c.contentX, c.contentY, c.contentW, c.contentH);
  }
  // At zoom 2 the page is 420 × 594 px, plus 16 px of padding on each side.
  EXPECT_EQ(PageLayout::canvasSize(2), QSize(452, 626));
}

TEST(PageLayout, ElementRectanglesByKind) {
  doc::TemplateDocument d = doc::initialDocument();
  d.qrCodeElements.push_back(qrAt(10, 10));
  doc::TextElement t;
  t.text = "ab";
  t.font_size = 24;
  t.position = {5, 100};
  d.textElements.push_back(t);
  d.imageElements.push_back(imageAt(0, 0, 40, 20));       // both sides set
  d.imageElements.push_back(imageAt(0, 0, std::nullopt, std::nullopt));  // the picture's own size
  const PageLayout layout(d, 2, 1000, fakeMeasures());
  const QRectF area = layout.contentRect();  // (330, 56) 340 x 514

  const double side = 200 / doc::PIXELS_TO_MM * 2;
  // A code at (10, 10) mm lies 20 px in from the left of the content and 20 px above its bottom,
  // since y runs up from the lower-left corner.
  expectRect(layout.elementRect(ElementKind::Qr, 0), area.left() + 20, area.bottom() - 20 - side, side, side);
  // Text: the measured run around the printed baseline, with its padding.
  const QPointF base = layout.textBaseline(t);
  expectRect(layout.elementRect(ElementKind::Text, 0), base.x() - TEXT_BOX_PADDING_PX,
             base.y() - 10 - TEXT_BOX_PADDING_PX, 80 + 2 * TEXT_BOX_PADDING_PX, 13 + 2 * TEXT_BOX_PADDING_PX);
  // 40 × 20 mm at zoom 2 is 80 × 40 px, anchored at the content's lower-left corner.
  expectRect(layout.elementRect(ElementKind::Image, 0), area.left(), area.bottom() - 40, 80, 40);
  // Neither side set: the picture's own 100 x 50 mm.
  expectRect(layout.elementRect(ElementKind::Image, 1), area.left(), area.bottom() - 100, 200, 100);
  // An index past the list, and the None kind, yield a null rectangle rather than an error.
  EXPECT_TRUE(layout.elementRect(ElementKind::Image, 2).isNull());
  EXPECT_TRUE(layout.elementRect(ElementKind::None, 0).isNull());

  // Before the picture is decoded an unset side shows as the 50 mm stand-in.
  const PageLayout undecoded(d, 2, 1000, fakeMeasures(false));
  // Until the picture is decoded, both unset sides fall back to 50 mm, giving 100 × 100 px.
  expectRect(undecoded.elementRect(ElementKind::Image, 1), area.left(), area.bottom() - 100, 100, 100);
  // The handle is centred on the selected element's lower-right corner.
  const QRectF qr = layout.elementRect(ElementKind::Qr, 0);
  // The 44 px handle extends 22 px each way from the corner; an empty selection has none.
  expectRect(layout.handleRect({ElementKind::Qr, 0}), qr.right() - 22, qr.bottom() - 22, 44, 44);
  EXPECT_TRUE(layout.handleRect({}).isNull());
}

TEST(PageLayout, HitTestFindsTheTopmostFirst) {
  // Three overlapping codes, an image and a text over the same spot.
  doc::TemplateDocument d = doc::initialDocument();
  d.qrCodeElements = {qrAt(0, 0), qrAt(2, 2), qrAt(100, 100)};
  d.imageElements = {imageAt(1, 1, 30, 30)};
  doc::TextElement t;
  t.text = "abcdef";
  t.position = {1, 5};
  d.textElements = {t};
  const PageLayout layout(d, 2, 1000, fakeMeasures());
  // At zoom 2, 12 px is 6 mm, a spot inside both codes at (0, 0) and (2, 2), the image and the
  // text, but not the code at (100, 100).
  const QPointF spot = layout.contentRect().bottomLeft() + QPointF(12, -12);  // 6 mm right, 6 mm up
  struct Case {
    const char* what;
    Selection dragged, selected;
    Selection hit;
  };
  const Case cases[] = {
      {"images lie over text and codes", {}, {}, {ElementKind::Image, 0}},
      {"the selected element comes first", {}, {ElementKind::Qr, 0}, {ElementKind::Qr, 0}},
      {"the dragged one before the selected", {ElementKind::Qr, 1}, {ElementKind::Qr, 0}, {ElementKind::Qr, 1}},
      {"a selection elsewhere changes nothing", {}, {ElementKind::Qr, 2}, {ElementKind::Image, 0}},
  };
  // The search order is the dragged element, then the selected one, then images over the rest. A
  // selection counts only if it contains the spot, so the far code's selection falls through to
  // the image.
  for (const Case& c : cases) EXPECT_EQ(layout.hitTest(spot, c.dragged, c.selected), c.hit) << c.what;

  doc::TemplateDocument codes = d;
  codes.imageElements.clear();
  codes.textElements.clear();
  const PageLayout onlyCodes(codes, 2, 1000, fakeMeasures());
  // Among codes the later index is drawn on top, so it is hit first.
  EXPECT_EQ(onlyCodes.hitTest(spot, {}, {}), (Selection{ElementKind::Qr, 1})) << "the later code lies over the earlier";
  EXPECT_EQ(onlyCodes.hitTest(onlyCodes.pageRect().topLeft(), {}, {}), Selection{}) << "nothing there";
}

TEST(PageLayout, ChangedRegionCoversOldAndNewPlacesOrTheWholeCanvas) {
  doc::TemplateDocument before = doc::initialDocument();
  before.qrCodeElements = {qrAt(10, 10), qrAt(100, 100)};
  const QRect canvas(0, 0, 452, 626);
  // A canvas of 452 px puts the page at the padding, matching the canvas rectangle.
  const PageLayout was(before, 2, 452, fakeMeasures());

  doc::TemplateDocument moved = before;
  moved.qrCodeElements[0].position = {30, 10};
  const PageLayout now(moved, 2, 452, fakeMeasures());
  const QRegion region = PageLayout::changedRegion(was, now, canvas);
  const int m = ELEMENT_PAINT_MARGIN_PX;
  // The region covers both the old and the new place of the moved code, each grown by the paint
  // margin.
  EXPECT_TRUE(region.contains(was.elementRect(ElementKind::Qr, 0).toAlignedRect().adjusted(-m, -m, m, m)));
  EXPECT_TRUE(region.contains(now.elementRect(ElementKind::Qr, 0).toAlignedRect().adjusted(-m, -m, m, m)));
  EXPECT_FALSE(region.intersects(now.elementRect(ElementKind::Qr, 1).toAlignedRect())) << "the other code stays";
  // Identical layouts repaint nothing.
  EXPECT_TRUE(PageLayout::changedRegion(was, was, canvas).isEmpty());

  struct Case {
    const char* what;
    void (*change)(doc::TemplateDocument&);
  };
  const Case whole[] = {
      {"line spacing", [](doc::TemplateDocument& d) { d.settings.lineSpacing = 12; }},
      {"watermark", [](doc::TemplateDocument& d) { d.watermark = doc::Watermark{"W", 48, {1, 2, 3}, 0.3, 45}; }},
      {"a code more", [](doc::TemplateDocument& d) { d.qrCodeElements.push_back(qrAt(50, 50)); }},
      {"a text more", [](doc::TemplateDocument& d) { d.textElements.emplace_back(); }},
  };
  for (const Case& c : whole) {
    doc::TemplateDocument after = before;
    c.change(after);
    // Changes to settings, watermark or element counts affect more than one element's rectangle,
    // so the whole canvas is repainted.
    EXPECT_EQ(PageLayout::changedRegion(was, PageLayout(after, 2, 452, fakeMeasures()), canvas), QRegion(canvas))
        << c.what;
  }
}
