#pragma once
// Reading a logo's SVG text safely and rasterising it. The text comes from template files, so
// it must not reach outside itself: references to other files or addresses are refused before
// the SVG renderer sees the document.

#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine::pdf {

struct SvgSize {
  float width = 0;   // the root's width in CSS pixels (96 per inch), or the viewBox width
  float height = 0;  // likewise
};

// The root element's own size, after checkSvgDocument. Refused with "Failed to parse SVG: {reason}" when the text is not
// well-formed XML, the root is not <svg>, a length has a unit other than px, pt, pc, mm, cm, in or
// %, or the document references anything outside itself: href / xlink:href other than "#..."
// (and other than "data:" on <image>), url(...) other than "#...", @import, xml-stylesheet,
// external entities; also <text> when the process has no QGuiApplication (Qt's font database
// would abort it). A missing size gives 0 (the caller reports it).
Result<SvgSize> inspectSvg(std::string_view svg);

// The drawing rendered anti-aliased onto a transparent width x height canvas, scaled to fill it,
// as premultiplied RGBA. Failure: "Failed to create pixmap for SVG rasterization" when the canvas
// cannot be made (a zero side), "Failed to parse SVG: {reason}" when the renderer refuses the text.
// Call inspectSvg first: this function does not check references.
Result<Raster> rasterizeSvg(std::string_view svg, std::uint32_t width, std::uint32_t height);

}  // namespace linewright::engine::pdf
