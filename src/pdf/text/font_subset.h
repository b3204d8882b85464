#pragma once
// Cutting a TrueType font down to the glyphs a document uses, with HarfBuzz's subsetter.

#include <cstdint>
#include <span>
#include <vector>

#include "src/core/result.h"

struct hb_face_t;

namespace linewright::engine::pdf {

// The subset font program holding `glyphs` (glyph 0 is always kept) at their original ids, so
// widths, the text's glyph ids and the Unicode map stay valid. unicodes[i] is the character
// whose own glyph glyphs[i] is (0: none, as for a ligature); their cmap entries are kept.
// Layout and hinting tables are dropped: a PDF viewer draws the outlines as they are.
// Fails with a one-line reason.
Result<std::vector<std::uint8_t>> subsetTrueType(hb_face_t* font, const std::vector<std::uint16_t>& glyphs,
                                                 const std::vector<char32_t>& unicodes);

}  // namespace linewright::engine::pdf
