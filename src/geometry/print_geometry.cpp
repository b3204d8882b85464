/*
 * Turns page sizes, margins and element values in millimetres into points, text matrices and sizes
 * for the page builder. pageBox gives a page's edges and centre, with A4 taken from PageBox's
 * defaults, and the watermark placement builds on it. editorYFromStored and storedYFromEditor use
 * one formula, so each undoes the other.
 */
#include "src/geometry/print_geometry.h"

#include <algorithm>
#include <cmath>

namespace linewright::geometry {

namespace {
constexpr float RADIANS_PER_DEGREE = 0.017453292f;
}

PageBox pageBox(engine::PageSize size) {
  if (size == engine::PageSize::A4) return PageBox{};
  const engine::PageDimensions d = engine::pageDimensions(size);
  const auto points = [](double mm) { return static_cast<float>(mm * units::PT_PER_MM); };
  // Field order: width and height in mm, then in points, then the centre in points.
  return PageBox{static_cast<float>(d.width), static_cast<float>(d.height), points(d.width), points(d.height),
                 points(d.width / 2), points(d.height / 2)};
}

PageMm contentOrigin(double leftMarginMm, double bottomMarginMm) {
  return {static_cast<float>(leftMarginMm), static_cast<float>(bottomMarginMm)};
}

PageMm pagePoint(PageMm origin, double x, double y) {
  return {origin.x + static_cast<float>(x), origin.y + static_cast<float>(y)};
}

float naturalMm(std::uint32_t pixels) { return static_cast<float>(pixels) / PX_PER_MM; }

float qrSideMm(double size) { return static_cast<float>(size) / PX_PER_MM; }

SizeMm imageElementSize(float w0, float h0, std::optional<double> width, std::optional<double> height,
                        float contentWidthMm) {
  const float aspect = w0 / h0;
  if (width) {
    const float w = static_cast<float>(*width);
    // Width given: the height follows the aspect unless it is given too; for example a 100x50
    // source with width 40 gives 40x20.
    return {w, height ? static_cast<float>(*height) : w / aspect};
  }
  if (height) {
    const float h = static_cast<float>(*height);
    return {aspect * h, h};
  }
  // Neither given: the scale fits the content width and AUTO_IMAGE_MAX_HEIGHT_MM and never goes
  // above natural size; for example w0 300 with content width 150 gives 0.5 unless the height
  // bound is smaller.
  const float byWidth = contentWidthMm / w0;
  const float byHeight = AUTO_IMAGE_MAX_HEIGHT_MM / h0;
  // A NaN width factor (0/0 when both are zero) falls back to the height bound alone.
  float s = std::isnan(byWidth) ? byHeight : std::min(byWidth, byHeight);
  s = std::min(s, 1.0f);
  return {w0 * s, h0 * s};
}

double fontSizeMm(double fontSizePt) { return fontSizePt / PDF_PT_PER_MM; }

PageMm textBaselineStart(PageMm origin, double x, double y, bool hasCjk) {
  PageMm p = pagePoint(origin, x, y);
  if (hasCjk) p.y += CJK_BASELINE_OFFSET_MM;
  return p;
}

TextMatrix watermarkTextMatrix(float angleDeg, std::size_t utf8Bytes, float fontSize, engine::PageSize page) {
  const PageBox box = pageBox(page);
  // Centres the text by a width estimate from its byte count, so a multibyte character counts once
  // per byte; for example 10 bytes at size 40 start 200 times WATERMARK_GLYPH_WIDTH points left of
  // centre.
  const float x0 = box.centreXPt - static_cast<float>(utf8Bytes) * fontSize * WATERMARK_GLYPH_WIDTH * 0.5f;
  const float radians = angleDeg * RADIANS_PER_DEGREE;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  return {cs, sn, -sn, cs, x0, box.centreYPt};
}

PageMm watermarkStart(std::size_t utf8Bytes, float fontSize, engine::PageSize page) {
  const TextMatrix m = watermarkTextMatrix(0.0f, utf8Bytes, fontSize, page);
  // At angle 0 the matrix's e and f are the start point in points, converted back to mm with
  // PDF_PT_PER_MM.
  return {static_cast<float>(m.e / PDF_PT_PER_MM), static_cast<float>(m.f / PDF_PT_PER_MM)};
}

float lightenedChannel(std::uint8_t c, float opacity) {
  // Blends the channel toward white: opacity 0.5 gives 0.5 for 0 and 1 for 255.
  return static_cast<float>(c) / 255.0f * opacity + (1.0f - opacity);
}

double editorYFromStored(double storedY, double heightMm, double usableHeightMm) {
  // For example usable height 277, y 10 and height 20 give 247, and 247 gives back 10.
  return usableHeightMm - storedY - heightMm;
}

double storedYFromEditor(double editorY, double heightMm, double usableHeightMm) {
  return usableHeightMm - editorY - heightMm;
}

}  // namespace linewright::geometry
