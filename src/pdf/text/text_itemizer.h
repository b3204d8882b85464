#pragma once
// Splitting one line of text into segments of one font, one embedding level and one script:
// the levels come from the Unicode bidirectional algorithm (GNU FriBidi), the fonts from the
// fallback chain, character cluster by cluster.

#include <hb.h>

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine::pdf {

class TrueTypeFont;

struct TextSegment {
  std::uint32_t begin = 0, end = 0;  // characters [begin, end) of the line
  int face = -1;                     // index into the chain; -1: no face shows these characters
  std::uint8_t level = 0;            // bidirectional embedding level: odd reads right to left
  hb_script_t script = HB_SCRIPT_COMMON;
};

// The chain's face at an index, loaded when first asked for; fails with the face's reason.
using FaceSource = std::function<Result<const TrueTypeFont*>(int index)>;

// The segments of `text` in reading order. `faceCount` faces are tried for each cluster (a base
// character with the marks, joiners and selectors that belong to it): a character of no
// particular script stays in the face of the last letter before it when that face has it; otherwise the first face
// that has the whole cluster wins, else the first that has its base character; a cluster no face
// has goes into a segment of face -1 and its characters into `unprintable` (distinct, in order).
// Without `bidi` every level is 0.
Result<std::vector<TextSegment>> itemizeText(std::u32string_view text, int faceCount, const FaceSource& faces,
                                             bool bidi, std::vector<char32_t>& unprintable);

// The indices of `segments` from left to right as drawn (rule L2 of the bidirectional algorithm).
std::vector<std::size_t> visualOrder(const std::vector<TextSegment>& segments);

// Characters that are not drawn and need no glyph (joiners, variation selectors, direction marks).
bool isDefaultIgnorable(char32_t ch);

// Adds `ch` to `list` unless it is already there.
void noteCharacter(std::vector<char32_t>& list, char32_t ch);

}  // namespace linewright::engine::pdf
