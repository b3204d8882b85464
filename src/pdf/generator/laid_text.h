#pragma once
// Writing a laid-out line into the page's text object: each run in its embedded face, each glyph
// at its shaped place (TJ adjustments, text rise for marks), and what a reader needs to give the
// typed characters back: the Unicode map says which characters each glyph stands for (a ligature
// for several; of a letter drawn as a base and its dots, the base for the letter and the dots for
// none), and an ActualText span says it where the map cannot, because the same glyph stands for
// other characters elsewhere on the page.

#include <string>

#include "src/pdf/text/text_layout.h"

namespace linewright::engine::pdf {

class PdfDocument;

// Appends to `ops` the operators that show `layout` at `fontSizePt` points inside an open text
// object; `position` (the text matrix or move operator) is written after the first font selection.
// Every face the line uses is registered with the document anew. A line without glyphs selects
// `emptyFace` and shows nothing, so that the text object is complete.
void showLaidText(PdfDocument& doc, const TextLayout& layout, double fontSizePt, const std::string& position,
                  const LaidFace& emptyFace, std::string& ops);

// The largest gap, in thousandths of an em, left between where a glyph is drawn and where the
// layout puts it before an adjustment is written; adjustments are whole thousandths.
inline constexpr float MAX_PEN_ERROR = 0.5f;

}  // namespace linewright::engine::pdf
