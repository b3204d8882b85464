#pragma once
// Which font files a text is drawn with: the element's own font first, then one fixed fallback
// chain that supplies the characters it has no glyph for. The PDF and the window use the same
// chain and the same files, so the screen shows the glyphs the paper gets.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"
#include "src/pdf/text/standard_fonts.h"

namespace linewright::engine::pdf {

class TrueTypeFont;

// The font the watermark is drawn in (through its fallback chain, like a text element's).
inline constexpr std::string_view WATERMARK_FONT = "Helvetica";

// One TrueType file of the font set: "{Family-With-Hyphens}-{weight}-{normal|italic}.ttf".
struct FontFace {
  std::string family;
  int weight = 400;  // 400 or 700
  bool italic = false;
  bool operator==(const FontFace&) const = default;
};

// "Liberation Sans", 700, italic -> "Liberation-Sans-700-italic.ttf".
std::string fontFaceFileName(const FontFace& face);
// The font cache's key: "Open Sans-400" for a regular face (as custom families have always been
// cached), "Liberation Sans-700-italic" for the others.
std::string fontFaceCacheKey(const FontFace& face);

// The fallback families after a sans-serif (or monospace, display or unknown) font, and after a
// serif one, in the order they are tried.
const std::vector<std::string_view>& sansFallbackFamilies();
const std::vector<std::string_view>& serifFallbackFamilies();
// Every face the chains can reach, the Liberation styles included; for listings and checks.
std::vector<FontFace> allFallbackFaces();

// What a text element's `font` value is drawn with.
struct FontPlan {
  // The standard font, when the value names one: the PDF keeps it for texts its encoding covers.
  std::optional<StandardFont> standard;
  // The faces tried for each character, in order: the custom family (or, for a standard font, its
  // metric twin in the Liberation families), then the fallback chain.
  std::vector<FontFace> chain;
  std::string label;  // the name the font list shows ("Times Roman", "Open Sans")
};
FontPlan fontPlanFor(std::string_view fontName);

// True when every character of `text` other than tab, line feed and carriage return has a code
// in `encoding` (those three are never drawn).
bool fitsEncoding(SimpleEncoding encoding, std::u32string_view text);

// The face's font, read through the font cache on first use and kept there, parsed, for the rest
// of the process. Fails with "the font file {file} was not found" or the reason the file is not
// a usable TrueType font.
Result<std::shared_ptr<const TrueTypeFont>> loadFontFace(const FontFace& face);

}  // namespace linewright::engine::pdf
