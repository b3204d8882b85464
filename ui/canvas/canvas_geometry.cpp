/*
 * Canvas geometry without widgets: it clamps positions into the placement bounds, turns pointer
 * movement into resize results, spaces ruled lines, keys QR pictures, detects image types from
 * their bytes and finds free spots for new elements. Placement runs as a chain:
 * placementFootprints builds one rectangle per existing element, spiralPositions lists candidates
 * around a preferred point, and findNonOverlappingPosition takes the first clamped candidate that
 * stays in bounds and overlaps none, which placeNew* then clamp again. A resize captures a
 * ResizeStart at the press and calls computeResizeResult on each movement, passing back the lock
 * it returned. No state is kept between calls.
 */
#include "ui/canvas/canvas_geometry.h"

#include "src/geometry/print_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "document/number_text.h"
#include "document/validation.h"
#include "src/image/picture_signatures.h"

namespace linewright::ui {

engine::PageDimensions pageOf(const document::TemplateSettings& settings) {
  return engine::pageDimensions(settings.pageSize);
}


namespace {

bool finite(double v) { return std::isfinite(v); }

struct AxisRange {
  double low, high;
};
// A negative minimum is raised to 0 and the maximum is raised to the minimum, so the range is
// never inverted; minX -3 and maxX 2 give 0..2.
AxisRange xRange(const PositionBounds& b) {
  const double low = std::max(0.0, b.minX);
  return {low, std::max(low, b.maxX)};
}
AxisRange yRange(const PositionBounds& b) {
  const double low = std::max(0.0, b.minY);
  return {low, std::max(low, b.maxY)};
}

// The highest allowed anchor is the range's top minus the footprint. When the footprint is longer
// than the range, the anchor is pinned to the low end. On 0..100 with extent 30, v 90 gives 70;
// with extent 120 the limit is -20, so the result is 0.
double clampAxis(double v, AxisRange r, double extent) {
  const double high = r.high - extent;
  if (high < r.low) return r.low;
  return std::max(r.low, std::min(v, high));
}

}  // namespace

double clampZoom(double value, double min, double max) { return std::max(min, std::min(max, value)); }

Point clampPositionToBounds(const PositionBounds& bounds, double x, double y, double fallbackX, double fallbackY,
                            double width, double height) {
  if (!finite(x) || !finite(y)) return {fallbackX, fallbackY};
  const Point p{clampAxis(x, xRange(bounds), width), clampAxis(y, yRange(bounds), height)};
  if (!finite(p.x) || !finite(p.y)) return {fallbackX, fallbackY};
  return p;
}

Point clampDragPosition(const PositionBounds& bounds, Point wanted, std::optional<double> width,
                        std::optional<double> height, Point initial) {
  if (!finite(wanted.x) || !finite(wanted.y)) return initial;
  const AxisRange rx = xRange(bounds), ry = yRange(bounds);
  double x = wanted.x, y = wanted.y;
  if (width && *width > 0) {
    const double w = *width;
    x = std::max(rx.low, std::min(x, rx.high - w));
    if (x + w > rx.high) x = rx.high - w;
    if (x < rx.low) x = rx.low;
  } else {
    // With no footprint, only the anchor is kept in low..high, so on 0..100 an x of 130 becomes
    // 100.
    x = std::max(rx.low, std::min(x, rx.high));
  }
  if (height && *height > 0) {
    const double h = *height;
    y = std::max(ry.low, std::min(y, std::max(ry.low, ry.high - h)));
    if (y + h - ry.high > 0.001) y = std::max(ry.low, ry.high - h);
    if (ry.low - y > 0.001) y = ry.low;
  } else {
    y = std::max(ry.low, std::min(y, ry.high));
  }
  if (!finite(x) || !finite(y)) return initial;
  return {x, y};
}

// A lock returns that axis's delta unchanged. When no lock is set, the axis with the larger
// magnitude wins, and y wins a tie because the test is strict. Past 5 px on either axis the winner
// becomes the lock: dx 6, dy 2 gives {6, X}, while dx 3, dy -4 gives {-4, None}.
EffectiveDelta getEffectiveDelta(double dx, double dy, AxisLock lock) {
  if (lock == AxisLock::X) return {dx, lock};
  if (lock == AxisLock::Y) return {dy, lock};
  const double ax = std::abs(dx), ay = std::abs(dy);
  if (ax > MOVEMENT_THRESHOLD_PX || ay > MOVEMENT_THRESHOLD_PX) {
    return ax > ay ? EffectiveDelta{dx, AxisLock::X} : EffectiveDelta{dy, AxisLock::Y};
  }
  return {ax > ay ? dx : dy, AxisLock::None};
}

std::optional<SizeMm> printedImageSize(std::optional<double> widthMm, std::optional<double> heightMm,
                                       std::optional<SizeMm> natural, double contentWidthMm) {
  // When both sides are set they are used as given, and `natural` is not consulted.
  if (widthMm && heightMm) return SizeMm{*widthMm, *heightMm};
  // The negated comparisons also reject NaN sizes.
  if (!natural || !(natural->width > 0) || !(natural->height > 0)) return std::nullopt;
  // The page's own rule, in its single precision.
  const geometry::SizeMm s = geometry::imageElementSize(float(natural->width), float(natural->height), widthMm,
                                                        heightMm, float(contentWidthMm));
  return SizeMm{s.width, s.height};
}

// An unset or non-positive side uses 50 mm. Pixel sizes are mm times zoom, with a floor of 10 px,
// while the ratio comes from the mm sizes. So 30 x 60 mm at zoom 0.2 gives 10 x 12 px with a ratio
// of 0.5.
ResizeStart imageResizeStart(std::optional<double> widthMm, std::optional<double> heightMm, double zoom,
                             bool ratioLocked) {
  ResizeStart s;
  s.kind = document::ElementKind::Image;
  const double w = widthMm && *widthMm > 0 ? *widthMm : DEFAULT_IMAGE_PREVIEW_MM;
  const double h = heightMm && *heightMm > 0 ? *heightMm : DEFAULT_IMAGE_PREVIEW_MM;
  s.initialWidthPx = std::max(10.0, w * zoom);
  s.initialHeightPx = std::max(10.0, h * zoom);
  if (h != 0) s.aspectRatio = w / h;
  s.ratioLocked = ratioLocked;
  return s;
}

// QR size is converted from px to mm by dividing by zoom and then to size units. Text uses the raw
// dy, not the locked delta: the glyph height plus dy, floored at 4 px, is converted to points. A
// locked image takes its width from the effective delta, derives the height, then recomputes the
// width from the floored height. With ratio 2, width 100 and delta -96, the width floors at 8, the
// height at 8, and the width ends at 16.
ResizeResult computeResizeResult(const ResizeStart& start, double dx, double dy, AxisLock lock, double zoom) {
  ResizeResult r;
  const EffectiveDelta effective = getEffectiveDelta(dx, dy, lock);
  r.lock = effective.lock;
  switch (start.kind) {
    case document::ElementKind::Qr:
      r.qrSize = std::max(MIN_QR_RESIZE_PX, start.initialSize + effective.delta / zoom * document::PIXELS_TO_MM);
      break;
    case document::ElementKind::Text:
      r.fontSize = std::max(MIN_TEXT_HEIGHT_PX, start.initialGlyphHeightPx + dy) * document::POINTS_PER_MM / zoom;
      break;
    case document::ElementKind::Image: {
      double w, h;
      if (start.ratioLocked && start.aspectRatio && *start.aspectRatio > 0) {
        const double ratio = *start.aspectRatio;
        w = std::max(MIN_IMAGE_SIZE_PX, start.initialWidthPx + effective.delta);
        h = std::max(MIN_IMAGE_SIZE_PX, w / ratio);
        w = h * ratio;
      } else {
        // Unlocked, each side follows its own axis and is floored at 8 px independently.
        w = std::max(MIN_IMAGE_SIZE_PX, start.initialWidthPx + dx);
        h = std::max(MIN_IMAGE_SIZE_PX, start.initialHeightPx + dy);
      }
      r.widthMm = w / zoom;
      r.heightMm = h / zoom;
      break;
    }
    case document::ElementKind::None:
      break;
  }
  return r;
}

// Non-finite start or end offsets count as 0. The count is floor((usable - start - end) /
// spacing): usable 100, spacing 8, start 10, end 5 gives 10 lines at 10, 18, ..., 82.
std::vector<double> ruledLineOffsets(double usableHeight, double spacing, double startOffset, double endOffset) {
  std::vector<double> out;
  if (!finite(usableHeight) || !finite(spacing) || spacing <= 0) return out;
  const double a = finite(startOffset) ? startOffset : 0, b = finite(endOffset) ? endOffset : 0;
  const double count = std::floor((usableHeight - a - b) / spacing);
  if (!(count > 0)) return out;
  out.reserve(std::size_t(count));
  for (std::size_t j = 0; j < std::size_t(count); ++j) out.push_back(a + double(j) * spacing);
  return out;
}

std::string getQrCacheKey(const document::QRCodeElement& element) {
  // The canvas asks for the raster form only, so a traced logo does not make a new picture.
  return element.id + document::qrRenderingKey(element.options, false);
}

// JPEG and PNG are tested first by the engine helpers. GIF needs the four bytes "GIF8". WebP
// checks "RIFF" at 0 and "WEBP" at 8, ignoring the size field in bytes 4-7.
std::string detectImageMimeType(std::span<const std::uint8_t> b) {
  if (b.size() < 2) return {};
  if (engine::looksLikeJpeg(b.data(), b.size())) return "image/jpeg";
  if (engine::looksLikePng(b.data(), b.size())) return "image/png";
  if (b.size() >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8') return "image/gif";
  if (b.size() >= 12 && b[0] == 'R' && b[1] == 'I' && b[2] == 'F' && b[3] == 'F' && b[8] == 'W' && b[9] == 'E' &&
      b[10] == 'B' && b[11] == 'P')
    return "image/webp";
  return {};
}

// `start` is always the first entry, even when the step or radius is unusable. Each ring has
// max(8, floor(2πr/step)) evenly spaced points. Each ring after the first starts a further π/4
// round, so successive rings do not line up. The 1e-9 tolerance keeps a ring at exactly maxRadius
// despite summation error. Step 10 and radius 30 give 1 + 8 + 12 + 18 = 39 points.
std::vector<Point> spiralPositions(Point start, double step, double maxRadius) {
  std::vector<Point> out{start};
  if (!(step > 0) || !finite(step) || !finite(maxRadius)) return out;
  double angle = 0;
  bool firstRing = true;
  for (double r = step; r <= maxRadius + 1e-9; r += step) {
    if (!firstRing) angle += std::numbers::pi / 4;
    firstRing = false;
    const int points = std::max(8, int(std::floor(2 * std::numbers::pi * r / step)));
    const double increment = 2 * std::numbers::pi / points;
    for (int i = 0; i < points; ++i) {
      out.push_back({start.x + r * std::cos(angle), start.y + r * std::sin(angle)});
      angle += increment;
    }
  }
  return out;
}

bool elementsOverlap(const Rect& a, const Rect& b) {
  return !(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y);
}

// The 1e-9 tolerance accepts rectangles that sit exactly on an edge after floating-point
// arithmetic.
bool isPositionValid(const Rect& r, const PositionBounds& b) {
  constexpr double eps = 1e-9;
  return r.x >= b.minX - eps && r.y >= b.minY - eps && r.x + r.width <= b.maxX + eps &&
         r.y + r.height <= b.maxY + eps;
}

// The default start centres the footprint in the bounds. The step is half the larger side, and the
// search reaches the larger extent of the bounds. A zero-size footprint gives a step of 0, so only
// the start is tried.
Point findNonOverlappingPosition(double width, double height, const std::vector<Rect>& existing,
                                 const PositionBounds& bounds, std::optional<Point> preferred) {
  const Point start = preferred.value_or(Point{bounds.minX + (bounds.maxX - bounds.minX - width) / 2,
                                               bounds.minY + (bounds.maxY - bounds.minY - height) / 2});
  const double step = std::max(width, height) * 0.5;
  const double maxRadius = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
  // The max is applied last, so a footprint wider than the bounds is pinned to minX.
  // isPositionValid then rejects every candidate, and the clamped start is returned.
  auto clampIn = [&](Point p) {
    return Point{std::max(bounds.minX, std::min(p.x, bounds.maxX - width)),
                 std::max(bounds.minY, std::min(p.y, bounds.maxY - height))};
  };
  for (const Point& candidate : spiralPositions(start, step, maxRadius)) {
    const Point p = clampIn(candidate);
    const Rect rect{p.x, p.y, width, height};
    if (!isPositionValid(rect, bounds)) continue;
    const bool clear = std::none_of(existing.begin(), existing.end(),
                                    [&](const Rect& other) { return elementsOverlap(rect, other); });
    if (clear) return p;
  }
  return clampIn(start);
}

namespace {
// The text footprint is estimated as 10 em wide (at least 20 mm) and 1.2 em tall; an em of 5 mm
// gives 50 x 6 mm.
Rect textFootprint(const document::TextElement& t) {
  const double f = t.font_size * POINTS_TO_MM;
  return {t.position.x, t.position.y, std::max(20.0, f * 10), f * 1.2};
}
// An unsized image counts as the same 50 mm square that placeNewImage uses.
Rect imageFootprint(const document::ImageElement& i) {
  const bool sized = i.width && i.height && *i.width > 0 && *i.height > 0;
  return {i.position.x, i.position.y, sized ? *i.width : 50.0, sized ? *i.height : 50.0};
}
Point finiteOr(Point p, Point fallback) { return finite(p.x) && finite(p.y) ? p : fallback; }
double clampTo(double v, double low, double high) { return std::max(low, std::min(v, high)); }
}  // namespace

std::vector<Rect> placementFootprints(const document::TemplateDocument& d) {
  std::vector<Rect> out;
  out.reserve(d.qrCodeElements.size() + d.textElements.size() + d.imageElements.size());
  for (const auto& q : d.qrCodeElements) {
    const double side = qrSideMm(q.options.size);
    out.push_back({q.position.x, q.position.y, side, side});
  }
  for (const auto& t : d.textElements) out.push_back(textFootprint(t));
  for (const auto& i : d.imageElements) out.push_back(imageFootprint(i));
  return out;
}

// The preferred point is the centred square. finiteOr returns to it if the search yields a
// non-finite point, and the final clamp pins an oversized square at the minimum.
Point placeNewQr(const document::TemplateDocument& d, double size) {
  const PositionBounds b = document::positionBounds(d.settings);
  const double side = qrSideMm(size);
  const Point preferred{b.minX + (b.maxX - b.minX - side) / 2, b.minY + (b.maxY - b.minY - side) / 2};
  const Point p = finiteOr(findNonOverlappingPosition(side, side, placementFootprints(d), b, preferred), preferred);
  return {clampTo(p.x, b.minX, b.maxX - side), clampTo(p.y, b.minY, b.maxY - side)};
}

// The preferred point is 5 mm from the left, with the text's top 5 mm below maxY, since y grows
// upwards. Only the anchor is clamped horizontally, as moveFootprint does for text.
Point placeNewText(const document::TemplateDocument& d, double fontSize) {
  const PositionBounds b = document::positionBounds(d.settings);
  const double f = fontSize * POINTS_TO_MM;
  const double w = std::max(20.0, f * 10), h = f * 1.2;
  const Point preferred{5, b.maxY - 5 - h};
  const Point p = finiteOr(findNonOverlappingPosition(w, h, placementFootprints(d), b, preferred), preferred);
  return {clampTo(p.x, b.minX, b.maxX), clampTo(p.y, b.minY, b.maxY - h)};
}

// The image is placed like text, as a 50 mm square near the top-left, fully clamped.
Point placeNewImage(const document::TemplateDocument& d) {
  const PositionBounds b = document::positionBounds(d.settings);
  const Point preferred{5, b.maxY - 5 - 50};
  const Point p = finiteOr(findNonOverlappingPosition(50, 50, placementFootprints(d), b, preferred), preferred);
  return {clampTo(p.x, b.minX, b.maxX - 50), clampTo(p.y, b.minY, b.maxY - 50)};
}

std::optional<Rect> imageDragFootprint(const document::ImageElement& image) {
  if (image.width && image.height && *image.width > 0 && *image.height > 0)
    return Rect{image.position.x, image.position.y, *image.width, *image.height};
  return std::nullopt;
}

std::optional<SizeMm> moveFootprint(const document::QRCodeElement& code) {
  const double side = qrSideMm(code.options.size);
  return SizeMm{side, side};
}
std::optional<SizeMm> moveFootprint(const document::TextElement&) { return std::nullopt; }
std::optional<SizeMm> moveFootprint(const document::ImageElement& image) {
  const auto footprint = imageDragFootprint(image);
  if (!footprint) return std::nullopt;
  return SizeMm{footprint->width, footprint->height};
}

// The value is rounded to one decimal by printf formatting, so 12.46 gives "12.5".
std::string oneDecimal(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", value);
  return buf;
}

}  // namespace linewright::ui
