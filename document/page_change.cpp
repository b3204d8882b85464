/*
 * Moves a template onto a new page size. changePageSize works out the content bounds before and
 * after the size change and shifts every element's stored y by the change in content height. It
 * then clamps each element inside the new area, using a footprint taken only from that element's
 * own fields. QR codes, texts and images are placed in that order, so the moved list follows it,
 * and each entry keeps its index in its own list.
 */
#include "document/page_change.h"

#include <algorithm>
#include <cmath>

namespace linewright::document {
namespace {

struct Footprint {
  double width = 0, height = 0;  // mm
};

Footprint footprint(const QRCodeElement& e) {
  // A non-finite or non-positive side gives an empty footprint, so the code is kept inside as a
  // point.
  const double side = e.options.size / PIXELS_TO_MM;
  return std::isfinite(side) && side > 0 ? Footprint{side, side} : Footprint{};
}
Footprint footprint(const TextElement&) { return {}; }
Footprint footprint(const ImageElement& e) {
  if (e.width && e.height && *e.width > 0 && *e.height > 0) return {*e.width, *e.height};
  return {};
}

// `v` within [0, limit - extent]; 0 when the extent does not fit. Not-a-number stays as it is.
double within(double v, double limit, double extent) {
  if (std::isnan(v)) return v;
  // The max keeps the upper bound at least 0, which std::clamp needs. Example: with limit 190 and
  // extent 200, high is 0, so any value clamps to 0.
  const double high = std::max(0.0, limit - extent);
  return std::clamp(v, 0.0, high);
}

template <class Element>
void place(std::vector<Element>& list, ElementKind kind, double rise, const PositionBounds& area,
           std::vector<MovedElement>& moved) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Element& e = list[i];
    e.position.y += rise;
    const Footprint f = footprint(e);
    const Position inside{within(e.position.x, area.maxX, f.width), within(e.position.y, area.maxY, f.height)};
    if (inside.x != e.position.x || inside.y != e.position.y) {
      e.position = inside;
      moved.push_back(MovedElement{ElementRef{kind, e.id}, i});
    }
  }
}

}  // namespace

PageSizeChange changePageSize(TemplateDocument document, PageSize to) {
  PageSizeChange out;
  if (document.settings.pageSize == to) {
    out.document = std::move(document);
    return out;
  }
  const PositionBounds before = positionBounds(document.settings);
  document.settings.pageSize = to;
  const PositionBounds after = positionBounds(document.settings);
  // Example: if the old content maxY is 250 and the new one is 190, rise is -60, so an element at
  // y 240 lands at 180 and stays 10 below the top.
  const double rise = after.maxY - before.maxY;
  place(document.qrCodeElements, ElementKind::Qr, rise, after, out.moved);
  place(document.textElements, ElementKind::Text, rise, after, out.moved);
  place(document.imageElements, ElementKind::Image, rise, after, out.moved);
  out.document = std::move(document);
  return out;
}

}  // namespace linewright::document
