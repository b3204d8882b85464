#include "ui/canvas/page_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "document/element_ref.h"
#include "src/core/scripts.h"
#include "src/core/text.h"
#include "src/geometry/print_geometry.h"

namespace linewright::ui {

namespace {

// The rectangle an element of `size` px takes with its lower-left corner at `p` (mm in the content area).
QRectF placed(const QRectF& area, double zoom, const document::Position& p, double width, double height) {
  // The top edge is the area's bottom minus y times zoom minus the height: with bottom 500, y 10
  // mm, zoom 2 and height 40, the top is 440.
  return QRectF(area.left() + p.x * zoom, area.bottom() - p.y * zoom - height, width, height);
}

// The rectangle is rounded outwards to whole pixels, then padded by ELEMENT_PAINT_MARGIN_PX on
// every side.
QRect withPaintMargin(const QRectF& r) {
  return r.toAlignedRect().adjusted(-ELEMENT_PAINT_MARGIN_PX, -ELEMENT_PAINT_MARGIN_PX, ELEMENT_PAINT_MARGIN_PX,
                                    ELEMENT_PAINT_MARGIN_PX);
}

}  // namespace

PageLayout::PageLayout(const document::TemplateDocument& doc, double zoom, double canvasWidth,
                       ElementMeasures measures)
    : m_doc(doc), m_zoom(zoom), m_canvasWidth(canvasWidth), m_measures(std::move(measures)) {}

// ceil keeps a fractional page width inside the canvas, with padding on both sides.
QSize PageLayout::canvasSize(double zoom, const engine::PageDimensions& page) {
  return QSize(int(std::ceil(page.width * zoom + 2 * PAGE_PADDING_PX)),
               int(std::ceil(page.height * zoom + 2 * PAGE_PADDING_PX)));
}

QRectF PageLayout::pageRect() const {
  const engine::PageDimensions page = pageOf(m_doc.settings);
  const double w = page.width * m_zoom, h = page.height * m_zoom;
  // A 600 px page on a 1000 px canvas starts at 200. A page wider than the canvas starts at the
  // padding, and x is rounded to a whole pixel.
  const double x = std::max(PAGE_PADDING_PX, (m_canvasWidth - w) / 2);
  return {std::round(x), PAGE_PADDING_PX, w, h};
}

// Margins are clamped to the paper, and the area's extent comes from the position bounds' maxima.
QRectF PageLayout::contentRect() const {
  const auto& m = m_doc.settings.margins;
  const auto b = document::positionBounds(m_doc.settings);
  const QRectF page = pageRect();
  const engine::PageDimensions paper = pageOf(m_doc.settings);
  const double left = std::clamp(m.left, 0.0, paper.width);
  const double top = std::clamp(m.top, 0.0, paper.height);
  return {page.left() + left * m_zoom, page.top() + top * m_zoom, b.maxX * m_zoom, b.maxY * m_zoom};
}

// Passing an empty origin makes the baseline relative to the content area's lower-left corner. The
// CJK flag is set when any character is CJK.
QPointF PageLayout::textBaseline(const document::TextElement& e) const {
  const QRectF area = contentRect();
  const std::u32string text = engine::decodeUtf8(e.text);
  const bool cjk = std::any_of(text.begin(), text.end(), engine::isCjkChar);
  // Relative to the content area's lower-left corner: the origin cancels out.
  const geometry::PageMm p = geometry::textBaselineStart({}, e.position.x, e.position.y, cjk);
  return {area.left() + p.x * m_zoom, area.bottom() - p.y * m_zoom};
}

SizeMm PageLayout::imageSize(const document::ImageElement& e) const {
  // The printed size: the page's rule, from the picture's own size when a side is unset. Until the
  // picture is decoded an unset side shows as the 50 mm stand-in.
  const double contentWidth = pageOf(m_doc.settings).width - m_doc.settings.margins.left - m_doc.settings.margins.right;
  const std::optional<SizeMm> natural = m_measures.naturalImageSize ? m_measures.naturalImageSize(e) : std::nullopt;
  if (const auto s = printedImageSize(e.width, e.height, natural, contentWidth);
      s && std::isfinite(s->width) && std::isfinite(s->height))
    return {std::max(0.0, s->width), std::max(0.0, s->height)};
  return {e.width && *e.width > 0 ? *e.width : DEFAULT_IMAGE_PREVIEW_MM,
          e.height && *e.height > 0 ? *e.height : DEFAULT_IMAGE_PREVIEW_MM};
}

// `rect` stays a null QRectF unless the visitor runs; handleRect and changedRegion test for that.
QRectF PageLayout::elementRect(ElementKind kind, int index) const {
  const QRectF area = contentRect();
  QRectF rect;
  document::visitElement(m_doc, kind, index, [&](const auto& e) {
    using Element = std::decay_t<decltype(e)>;
    if constexpr (std::is_same_v<Element, document::QRCodeElement>) {
      const double side = geometry::qrSideMm(e.options.size) * m_zoom;
      rect = placed(area, m_zoom, e.position, side, side);
    } else if constexpr (std::is_same_v<Element, document::TextElement>) {
      // The box holds the laid-out glyph run around its baseline, which is where the page prints it.
      const double em = geometry::fontSizeMm(e.font_size) * m_zoom;
      const QPointF base = textBaseline(e);
      const PageTextExtent extent = m_measures.textExtent ? m_measures.textExtent(e, em) : PageTextExtent{};
      // The box reaches ascent above and descent below the baseline, and advance to the right,
      // padded on every side to make text easier to grab.
      rect = QRectF(base.x() - TEXT_BOX_PADDING_PX, base.y() - extent.ascent - TEXT_BOX_PADDING_PX,
                    extent.advance + 2 * TEXT_BOX_PADDING_PX, extent.ascent + extent.descent + 2 * TEXT_BOX_PADDING_PX);
    } else {
      const SizeMm size = imageSize(e);
      rect = placed(area, m_zoom, e.position, size.width * m_zoom, size.height * m_zoom);
    }
  });
  return rect;
}

QRectF PageLayout::handleRect(Selection selected) const {
  const QRectF r = elementRect(selected.kind, selected.index);
  if (r.isNull()) return {};
  const double half = RESIZE_HANDLE_PX / 2;
  // The handle square is centred on the element's bottom-right corner.
  return {r.right() - half, r.bottom() - half, RESIZE_HANDLE_PX, RESIZE_HANDLE_PX};
}

Selection PageLayout::hitTest(QPointF point, Selection dragged, Selection selected) const {
  auto contains = [&](Selection s) { return s.kind != ElementKind::None && elementRect(s.kind, s.index).contains(point); };
  // The dragged element, then the selected one, wins wherever elements overlap.
  if (contains(dragged)) return dragged;
  if (contains(selected)) return selected;
  // Drawn last, found first: the kinds in reverse drawing order, each list from its end.
  for (auto kind = std::rbegin(document::ELEMENT_KINDS); kind != std::rend(document::ELEMENT_KINDS); ++kind) {
    for (int i = int(document::elementCount(m_doc, *kind)) - 1; i >= 0; --i)
      if (contains({*kind, i})) return {*kind, i};
  }
  return {};
}

// A change to settings or the watermark, or to any element count, repaints the whole canvas.
// Otherwise each element is compared by index, and a changed element adds both its old and new
// rectangles so the area it left is repainted too.
QRegion PageLayout::changedRegion(const PageLayout& before, const PageLayout& after, const QRect& canvas) {
  const document::TemplateDocument& a = before.m_doc;
  const document::TemplateDocument& b = after.m_doc;
  if (!(a.settings == b.settings) || a.watermark != b.watermark) return QRegion(canvas);
  for (const ElementKind kind : document::ELEMENT_KINDS) {
    if (document::elementCount(a, kind) != document::elementCount(b, kind)) return QRegion(canvas);
  }
  QRegion region;
  for (const ElementKind kind : document::ELEMENT_KINDS) {
    document::visitList(b, kind, [&](const auto& list) {
      for (std::size_t i = 0; i < list.size(); ++i) {
        bool same = false;
        document::visitElement(a, kind, int(i), [&](const auto& old) {
          // The type test lets the generic lambda compile for every pairing; only matching types
          // are compared.
          if constexpr (std::is_same_v<std::decay_t<decltype(old)>, std::decay_t<decltype(list[i])>>) same = old == list[i];
        });
        if (same) continue;
        for (const PageLayout* layout : {&before, &after}) {
          const QRectF r = layout->elementRect(kind, int(i));
          if (!r.isNull()) region += withPaintMargin(r);
        }
      }
    });
  }
  return region;
}

}  // namespace linewright::ui
