/*
 * Builds the ordered lists of font faces a text is drawn from, and loads each face's parsed
 * TrueType font. fontPlanFor turns a font value into a plan. A standard name gets its Liberation
 * counterpart in matching weight and style, a custom family gets its regular face, and either is
 * followed by the serif or sans fallback chain. loadFontFace resolves one face through the
 * process-wide FontCache and searches the font folders only on a miss. Regular faces are keyed the
 * way loadCustomFont keys them, so both share one cache entry. fitsEncoding decides whether a
 * standard font can show a text with no font file at all.
 */
#include "src/pdf/text/fallback_fonts.h"

#include <algorithm>

#include "src/pdf/text/font_cache.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/true_type_font.h"

namespace linewright::engine::pdf {
namespace {

// Latin, Greek and Cyrillic first (a custom family often lacks Polish or Vietnamese letters),
// then the scripts by their own families, then symbols and emoji last, so that a character
// both a text font and a symbol font have is drawn in the text font.
const std::vector<std::string_view> SANS_CHAIN = {
    "Noto Sans",   "Noto Sans Arabic", "Noto Sans Hebrew",  "Noto Sans JP",        "Noto Sans SC",
    "Noto Sans TC", "Noto Sans KR",    "Noto Sans Symbols", "Noto Sans Symbols 2", "Noto Emoji"};
// This differs from SANS_CHAIN only in its first two families. allFallbackFaces drops the repeated
// ones.
const std::vector<std::string_view> SERIF_CHAIN = {
    "Noto Serif",  "Noto Naskh Arabic", "Noto Sans Hebrew",  "Noto Sans JP",        "Noto Sans SC",
    "Noto Sans TC", "Noto Sans KR",     "Noto Sans Symbols", "Noto Sans Symbols 2", "Noto Emoji"};

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// An unlisted family gives an empty category, which fontPlanFor treats as sans-serif.
std::string_view catalogueCategory(std::string_view family) {
  for (const auto& f : CUSTOM_FONTS)
    if (f.value == family) return f.category;
  return {};
}

// Names not in the list are shown as given.
std::string labelFor(std::string_view fontName) {
  for (const auto& f : AVAILABLE_FONTS)
    if (f.value == fontName) return std::string(f.label);
  return std::string(fontName);
}

void appendChain(std::vector<FontFace>& out, const std::vector<std::string_view>& chain) {
  // Every chain family is taken at weight 400, upright.
  for (std::string_view family : chain) out.push_back({std::string(family), 400, false});
}

}  // namespace

std::string fontFaceFileName(const FontFace& face) {
  std::string name = face.family;
  std::replace(name.begin(), name.end(), ' ', '-');
  // Example: "Noto Sans JP", 400, upright gives "Noto-Sans-JP-400-normal.ttf".
  return name + "-" + std::to_string(face.weight) + (face.italic ? "-italic.ttf" : "-normal.ttf");
}

std::string fontFaceCacheKey(const FontFace& face) {
  std::string key = face.family + "-" + std::to_string(face.weight);
  // A regular face keeps the short key, so it matches fontCacheKey and shares the bytes
  // loadCustomFont stores. "Noto Emoji" at 400 upright gives "Noto Emoji-400"; at 700 italic it
  // gives "Noto Emoji-700-italic".
  if (face.weight == CUSTOM_FONT_WEIGHT && !face.italic) return key;
  return key + (face.italic ? "-italic" : "-normal");
}

const std::vector<std::string_view>& sansFallbackFamilies() { return SANS_CHAIN; }
const std::vector<std::string_view>& serifFallbackFamilies() { return SERIF_CHAIN; }

std::vector<FontFace> allFallbackFaces() {
  std::vector<FontFace> out;
  // Three Liberation families in two weights and two styles give 12 faces. The sans chain adds 10,
  // and after duplicates are skipped the serif chain adds only Noto Serif and Noto Naskh Arabic,
  // for 24 in all.
  for (std::string_view family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"}) {
    for (int weight : {400, 700})
      for (bool italic : {false, true}) out.push_back({std::string(family), weight, italic});
  }
  for (const auto* chain : {&SANS_CHAIN, &SERIF_CHAIN}) {
    for (std::string_view family : *chain) {
      const FontFace face{std::string(family), 400, false};
      if (std::find(out.begin(), out.end(), face) == out.end()) out.push_back(face);
    }
  }
  return out;
}

FontPlan fontPlanFor(std::string_view fontName) {
  FontPlan plan;
  plan.label = labelFor(fontName);
  // Weight and style come from substrings of the name. "HelveticaBoldOblique" gives weight 700 and
  // italic, so its chain starts with Liberation Sans 700 italic, followed by the ten sans
  // families.
  if (auto standard = findStandardFont(fontName)) {
    plan.standard = standard;
    const bool bold = contains(fontName, "Bold");
    const bool italic = contains(fontName, "Italic") || contains(fontName, "Oblique");
    const int weight = bold ? 700 : 400;
    if (fontName.starts_with("Helvetica")) {
      plan.chain.push_back({"Liberation Sans", weight, italic});
      appendChain(plan.chain, SANS_CHAIN);
    } else if (fontName.starts_with("Times")) {
      plan.chain.push_back({"Liberation Serif", weight, italic});
      appendChain(plan.chain, SERIF_CHAIN);
    } else if (fontName.starts_with("Courier")) {
      plan.chain.push_back({"Liberation Mono", weight, italic});
      appendChain(plan.chain, SANS_CHAIN);
    } else if (fontName == "Symbol") {
      appendChain(plan.chain, SERIF_CHAIN);  // Greek and mathematical signs, in a serif face
    } else {
      appendChain(plan.chain, SANS_CHAIN);  // ZapfDingbats: its signs are in the symbol fonts
    }
    return plan;
  }
  // A custom family is tried at the regular weight only. "Lora" is catalogued as serif and gets
  // the serif chain; an unknown name gets the sans chain.
  plan.chain.push_back({std::string(fontName), CUSTOM_FONT_WEIGHT, false});
  appendChain(plan.chain, catalogueCategory(fontName) == "serif" ? SERIF_CHAIN : SANS_CHAIN);
  return plan;
}

bool fitsEncoding(SimpleEncoding encoding, std::u32string_view text) {
  return std::all_of(text.begin(), text.end(), [&](char32_t ch) {
    // The three control characters count as fitting. An empty text also fits, since all_of is true
    // on an empty range.
    return ch == U'\t' || ch == U'\n' || ch == U'\r' || encodeChar(encoding, ch).has_value();
  });
}

Result<std::shared_ptr<const TrueTypeFont>> loadFontFace(const FontFace& face) {
  const std::string key = fontFaceCacheKey(face);
  FontCache& cache = FontCache::instance();
  // A face that was already parsed is returned without reading its bytes again.
  if (auto font = cache.findFont(key)) return font;
  Bytes bytes;
  // Regular faces go through loadCustomFont, whose file search checks the family name itself.
  // Other faces check the name here; an unsafe name leaves bytes null and ends in the not-found
  // failure.
  if (face.weight == CUSTOM_FONT_WEIGHT && !face.italic) {
    bytes = loadCustomFont(face.family);  // the bytes under the key custom families always had
  } else if (isSafeFamilyName(face.family)) {
    bytes = cache.find(key);
    if (!bytes) {
      bytes = findFontFileNamed(fontFaceFileName(face), defaultFontSearchRoots());
      // Only bytes that were found are cached, so a missing file is searched for again on the next
      // call.
      if (bytes) cache.store(key, bytes);
    }
  }
  if (!bytes) return fail("the font file " + fontFaceFileName(face) + " was not found");
  auto font = TrueTypeFont::load(bytes);
  if (!font) return fail(font.error());
  // The parsed font is kept under the same key as its bytes.
  cache.storeFont(key, font.value());
  return font;
}

}  // namespace linewright::engine::pdf
