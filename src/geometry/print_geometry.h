#pragma once
// Where each element of a template lands on the printed page, in one place for everything that
// draws the page: the PDF build, the canvas and the in-place scan verdict. Plain arithmetic, no
// widgets and no drawing library. The printed page is the reference: every rule here is the one
// the PDF follows, in single precision like the PDF build.
//
// Two coordinate systems meet here:
// - page millimetres: from the page's lower-left corner, x to the right, y upwards (the PDF's);
// - stored positions: millimetres from the content area's lower-left corner, the element's
//   lower-left corner (QR codes, images) or the start of its baseline (text).
// The editors show a third, editor coordinates: millimetres from the content area's top-left
// corner, y downwards, to the element's top-left corner (QR codes, images) or its baseline start
// (text). The conversions to and from it are at the end.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/core/units.h"
#include "src/payload/page_format.h"

namespace linewright::geometry {

inline constexpr float PT_PER_MM = units::PT_PER_MM_F;        // the engine's factor for margins and lines
inline constexpr double PDF_PT_PER_MM = units::PDF_PT_PER_MM;  // what one PDF unit (1/72 in) is in mm
inline constexpr float PX_PER_MM = units::PX_PER_MM_F;        // 96 pixels per inch: QR sizes, natural sizes
// A4's sides; every other size comes from pageBox().
inline constexpr float PAGE_WIDTH_MM = 210.0f;
inline constexpr float PAGE_HEIGHT_MM = 297.0f;
inline constexpr float AUTO_IMAGE_MAX_HEIGHT_MM = 50.0f;
// CJK glyphs sit higher on their baseline than Latin ones; half a millimetre evens the line out.
inline constexpr float CJK_BASELINE_OFFSET_MM = -0.5f;
// The watermark's estimate of its own width: 0.6 of the font size per UTF-8 byte.
inline constexpr float WATERMARK_GLYPH_WIDTH = 0.6f;
inline constexpr float WATERMARK_CENTRE_X_PT = 297.63824f;  // A4: 105 mm at 2.83465
inline constexpr float WATERMARK_CENTRE_Y_PT = 420.9455f;   // A4: 148.5 mm at 2.83465

// One page size as the page arithmetic uses it, single precision: sides in mm, the same in points
// with the engine's factor (the line layout's top and right edges), and the page centre in points
// (where the watermark turns). A4 holds the values every A4 page has always been built with.
struct PageBox {
  float widthMm = PAGE_WIDTH_MM, heightMm = PAGE_HEIGHT_MM;
  float widthPt = 595.2765f, heightPt = 841.89105f;
  float centreXPt = WATERMARK_CENTRE_X_PT, centreYPt = WATERMARK_CENTRE_Y_PT;
};
PageBox pageBox(engine::PageSize size);

struct PageMm {
  float x = 0;  // mm from the page's left edge
  float y = 0;  // mm from the page's bottom edge
};

struct SizeMm {
  float width = 0;   // mm
  float height = 0;  // mm
};

// The content area's lower-left corner on the page: (left margin, bottom margin), as floats.
PageMm contentOrigin(double leftMarginMm, double bottomMarginMm);

// The page point of a stored position (x, y mm from the content area's lower-left corner).
PageMm pagePoint(PageMm origin, double x, double y);

// A picture's natural size at 96 pixels per inch, mm.
float naturalMm(std::uint32_t pixels);

// The side of a QR code of `size` (96-per-inch pixels) on paper: size / 3.7795277 mm.
float qrSideMm(double size);

// An image element's placed size in mm from its natural size (w0, h0 > 0) and the optional
// width and height: width only keeps the aspect, height only likewise, neither shrinks the picture
// to the content width and 50 mm high but never enlarges it.
SizeMm imageElementSize(float w0, float h0, std::optional<double> width, std::optional<double> height,
                        float contentWidthMm);

// A text element's em (its font size) in mm: points / (72 / 25.4).
double fontSizeMm(double fontSizePt);

// The start of a text element's baseline on the page: its position, 0.5 mm lower when the text
// holds CJK characters.
PageMm textBaselineStart(PageMm origin, double x, double y, bool hasCjk);

// The watermark's text matrix in PDF points [a b c d e f]: its baseline starts left of the page's
// centre (pageBox(page).centreXPt, centreYPt) by half of 0.6 x fontSize per UTF-8 byte, and turns counter-clockwise on the page by
// `angleDeg` about that start point (a positive angle rises to the right).
struct TextMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
TextMatrix watermarkTextMatrix(float angleDeg, std::size_t utf8Bytes, float fontSize,
                               engine::PageSize page = engine::PageSize::A4);
// The same start point in page mm.
PageMm watermarkStart(std::size_t utf8Bytes, float fontSize, engine::PageSize page = engine::PageSize::A4);

// Watermark fill channel 0..1: c / 255 * opacity + (1 - opacity), toward white as opacity falls.
float lightenedChannel(std::uint8_t c, float opacity);

// Editor coordinates. `usableHeightMm` is the content area's height; `heightMm` the element's
// printed height (0 for text, whose editor point is its baseline start).
double editorYFromStored(double storedY, double heightMm, double usableHeightMm);
double storedYFromEditor(double editorY, double heightMm, double usableHeightMm);

}  // namespace linewright::geometry
