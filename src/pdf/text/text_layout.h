#pragma once
// One line of text laid out as glyphs: the bidirectional algorithm puts right-to-left runs in
// their visual order, the fallback chain chooses a font for every character, and HarfBuzz shapes
// each run (kerning, ligatures, mark positioning, Arabic joining). The PDF writes these glyphs
// and the window draws them, so both show the same glyphs in the same places.
// Widget-free and safe to call from several threads at once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"
#include "src/pdf/text/fallback_fonts.h"

namespace linewright::engine::pdf {

class TrueTypeFont;

// Lengths are in thousandths of an em: multiply by the font size in points and divide by 1000.
struct LaidGlyph {
  std::uint16_t glyph = 0;  // glyph id in its run's font
  float advance = 0;        // how far the pen moves after the glyph
  float xOffset = 0;        // where the glyph is drawn, right of the pen
  float yOffset = 0;        // and above the baseline
};

// The characters text[textBegin, textEnd) drawn as glyphs[glyphBegin, glyphEnd) of their run.
struct LaidCluster {
  std::uint32_t textBegin = 0, textEnd = 0;
  std::uint32_t glyphBegin = 0, glyphEnd = 0;
};

struct LaidRun {
  int face = 0;                       // index into TextLayout::faces
  bool rightToLeft = false;           // the run's characters read right to left
  std::vector<LaidGlyph> glyphs;      // left to right as drawn
  std::vector<LaidCluster> clusters;  // left to right as drawn
};

struct LaidFace {
  FontFace face;
  std::shared_ptr<const TrueTypeFont> font;
};

struct TextLayout {
  std::u32string text;           // the characters laid out, in reading order
  std::vector<LaidFace> faces;   // the faces the runs use
  std::vector<LaidRun> runs;     // left to right as drawn
  float advance = 0;             // the whole line's width
  // Characters no face of the chain can show: left out of the line. Distinct, in the order
  // they first appear.
  std::vector<char32_t> unprintable;
  // Set when the PDF shows this text in a standard font (its encoding covers the text): the runs
  // then hold the glyphs of the font's metric twin at their plain widths, unshaped, as a PDF
  // viewer draws the standard font.
  std::optional<StandardFont> standard;
  FontFace primary;              // the first face of the element's chain (drawn when nothing else is)
  std::string fontLabel;         // the element's font as the font list names it
  bool customFontMissing = false;  // the custom family's file was not found: Helvetica stands in
};

// Lays out `utf8` (tab, line feed and carriage return are not drawn) for a text element whose
// `font` value is `fontName`. A custom family whose file is missing is replaced by Helvetica
// (customFontMissing tells). Fails with "Failed to add custom font '{family}': {reason}" when a
// face the text needs cannot be read.
Result<TextLayout> layoutText(std::string_view fontName, std::string_view utf8);

// layoutText() kept in the font cache: a line laid out once is shared by later builds and the
// window (the preview rebuilds every unchanged text of the page after each edit).
Result<std::shared_ptr<const TextLayout>> sharedLayout(std::string_view fontName, std::string_view utf8);

// The characters of `utf8` that cannot be printed in `fontName`, as layoutText() finds them
// (without shaping: cheap enough for every key press).
Result<std::vector<char32_t>> unprintableCharacters(std::string_view fontName, std::string_view utf8);

// "2 characters cannot be printed in Open Sans: U+E000, U+10FFFF"; "1 character cannot ..." for
// one; at most MAX_LISTED_CHARACTERS are listed, then ", …". Empty for none.
inline constexpr std::size_t MAX_LISTED_CHARACTERS = 10;
std::string unprintableWarning(std::string_view fontLabel, const std::vector<char32_t>& characters);
// "U+E000, U+10FFFF" for at most MAX_LISTED_CHARACTERS characters, then ", …".
std::string codePointList(const std::vector<char32_t>& characters);
// The label the font list shows for a `font` value ("Times Roman"); the value itself otherwise.
std::string fontLabelFor(std::string_view fontName);

}  // namespace linewright::engine::pdf
