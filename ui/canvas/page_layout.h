#pragma once
// Where the page and every element lie on the canvas: one value for a document at one zoom in a
// canvas of one width, in the canvas's pixels (y downwards). No widget: what depends on fonts and
// pictures comes in through ElementMeasures, so the arithmetic is tested with tables.

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <functional>
#include <optional>

#include "document/template_document.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/canvas/page_text.h"
#include "ui/shell/selection.h"

namespace linewright::ui {

inline constexpr double PAGE_PADDING_PX = 16;  // around the page
// What is painted around an element beyond its rectangle: the selection and hover outlines and the
// resize handle centred on its corner.
inline constexpr int ELEMENT_PAINT_MARGIN_PX = int(RESIZE_HANDLE_PX / 2) + 4;

// What the layout needs to know beyond arithmetic.
struct ElementMeasures {
  // The laid-out text's extent for an em of the given px (the page's glyphs when their fonts are
  // there, the screen font's metrics otherwise).
  std::function<PageTextExtent(const document::TextElement&, double emPx)> textExtent;
  // A picture's own size at 96 per inch, once decoded; none before.
  std::function<std::optional<SizeMm>(const document::ImageElement&)> naturalImageSize;
};

class PageLayout {
 public:
  // `zoom`: px per mm; `canvasWidth`: px, the page is centred in it with PAGE_PADDING_PX around.
  PageLayout(const document::TemplateDocument& doc, double zoom, double canvasWidth, ElementMeasures measures);

  double zoom() const { return m_zoom; }
  // The whole page (its size from the settings) and the area inside its margins.
  QRectF pageRect() const;
  QRectF contentRect() const;
  // The size of the canvas that holds a page of `page` mm at this zoom, px.
  static QSize canvasSize(double zoom, const engine::PageDimensions& page = {});

  // Where element `index` of `kind` lies; null when there is none.
  QRectF elementRect(ElementKind kind, int index) const;
  // The start of a text element's printed baseline, px.
  QPointF textBaseline(const document::TextElement& text) const;
  // The size an image element is shown and printed at, mm (the 50 mm stand-in for an unset side
  // until its picture is decoded).
  SizeMm imageSize(const document::ImageElement& image) const;
  // The grab square of `selected`'s resize handle, centred on its lower-right corner; empty for none.
  QRectF handleRect(Selection selected) const;

  // The element under `point`, topmost first: the one being dragged, the selected one, then images,
  // texts and QR codes, the later ones of a list above the earlier ones. Kind None when none is.
  Selection hitTest(QPointF point, Selection dragged, Selection selected) const;

  // The part of a canvas of `canvas` size that changes from `before` to `after` (same zoom and width):
  // each changed element's old and new places with their paint margin, or the whole canvas when
  // the page settings, the watermark or an element count changes.
  static QRegion changedRegion(const PageLayout& before, const PageLayout& after, const QRect& canvas);

 private:
  const document::TemplateDocument& m_doc;
  double m_zoom;
  double m_canvasWidth;
  ElementMeasures m_measures;
};

}  // namespace linewright::ui
