#pragma once
// A glyph's contours as plain outline steps, read from the font file with HarfBuzz: the shapes the
// embedded font prints, for drawing a page's text outside the PDF (the in-place scan verdict).

#include <cstdint>
#include <vector>

#include "src/image/square_drawing.h"

namespace linewright::engine::pdf {

class TrueTypeFont;

// An affine map from thousandths of an em (x to the right, y upwards, the glyph's origin at 0, 0)
// to a picture's pixels: (a x + c y + e, b x + d y + f).
struct EmTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  SquarePoint operator()(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

// Appends the contours of `glyph` of `font`, mapped by `m`, to `out`; nothing for a glyph without
// contours (a space) or an id the font does not have. Safe from several threads at once.
void appendGlyphOutline(const TrueTypeFont& font, std::uint16_t glyph, const EmTransform& m,
                        std::vector<OutlineStep>& out);

}  // namespace linewright::engine::pdf
