// Pure rules of PDF text: the font list, file names, encodings, script flags and PDF font text.

#include <gtest/gtest.h>

#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/text_itemizer.h"
#include "src/pdf/text/text_layout.h"

#include <set>

#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"

namespace linewright::engine::pdf {
namespace {

// Index 13 is the last of the fourteen standard fonts and index 14 the first custom one, so these
// checks pin the boundary between the two groups. The set of values catches a repeated value that
// the size check alone would let through.
TEST(FontCatalogue, ListsFourteenStandardThenFortyThreeCustomInOrder) {
  ASSERT_EQ(AVAILABLE_FONTS.size(), 57u);
  EXPECT_EQ(AVAILABLE_FONTS[0].value, "Helvetica");
  EXPECT_EQ(AVAILABLE_FONTS[13].value, "ZapfDingbats");
  EXPECT_EQ(AVAILABLE_FONTS[13].label, "Zapf Dingbats");
  EXPECT_EQ(AVAILABLE_FONTS[14].value, "Inter");
  EXPECT_EQ(AVAILABLE_FONTS[56].value, "Source Code Pro");
  EXPECT_EQ(AVAILABLE_FONTS[56].category, "monospace");
  std::set<std::string_view> values;
  for (const auto& f : AVAILABLE_FONTS) values.insert(f.value);
  EXPECT_EQ(values.size(), 57u) << "duplicate value";
  // Custom fonts use their family name as both the stored value and the shown label. A standard
  // one may differ, as ZapfDingbats, which is shown with a space.
  for (const auto& f : CUSTOM_FONTS) EXPECT_EQ(f.value, f.label);
  for (const auto& f : BUILTIN_FONTS) {
    EXPECT_TRUE(isBuiltinFontName(f.value));
    EXPECT_TRUE(findStandardFont(f.value).has_value()) << f.value;
  }
  // Lookup is by exact spelling. A lower-case name is not a built-in, and the hyphenated PDF base
  // name is not a key of the standard table: the key is TimesRoman, as later cases use it.
  EXPECT_FALSE(isBuiltinFontName("helvetica"));
  EXPECT_FALSE(findStandardFont("Times-Roman").has_value());
}

TEST(FontCatalogue, FileNameAndCacheKey) {
  struct Case {
    const char* family;
    const char* file;
    const char* key;
  };
  // Each space becomes a hyphen in the file name and -400-normal.ttf is appended. The cache key
  // keeps the spaces and appends -400. Case is kept, so helvetica stays lower case in both.
  for (const Case& c : {Case{"Open Sans", "Open-Sans-400-normal.ttf", "Open Sans-400"},
                        Case{"Playfair Display", "Playfair-Display-400-normal.ttf", "Playfair Display-400"},
                        Case{"Plus Jakarta Sans", "Plus-Jakarta-Sans-400-normal.ttf", "Plus Jakarta Sans-400"},
                        Case{"helvetica", "helvetica-400-normal.ttf", "helvetica-400"},
                        Case{"Inter", "Inter-400-normal.ttf", "Inter-400"}}) {
    EXPECT_EQ(fontFileName(c.family), c.file);
    EXPECT_EQ(fontCacheKey(c.family), c.key);
  }
}

TEST(FontCatalogue, FamilyNamesThatCouldLeaveTheFontFolderAreRefused) {
  using namespace std::string_literals;
  // The s literals keep their full length, so the embedded NUL really reaches isSafeFamilyName.
  // Each name here joins a parent step, a slash of either kind, a drive prefix or an absolute
  // path.
  for (const std::string& bad : {"../secret"s, "a/b"s, "a\\b"s, ".."s, "x..y"s, "C:fonts"s, "c:"s, "nul\0byte"s,
                                 "/etc/passwd"s}) {
    EXPECT_FALSE(isSafeFamilyName(bad)) << bad;
  }
  // A colon after other text and a single dot are accepted. Only the forms listed above are
  // refused, not every colon or dot.
  for (const char* good : {"Open Sans", "EB Garamond", "helvetica", "Font: Name", "A.B", ""}) {
    EXPECT_TRUE(isSafeFamilyName(good)) << good;
  }
}

TEST(WinAnsi, EveryCharacterOfTheHighRangeGetsItsByte) {
  // The two lists are parallel: character i must encode to byte i. The size check that follows
  // stops a missing entry from shifting every later pair.
  const std::u32string chars = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  const std::uint8_t bytes[] = {0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8E, 0x91,
                                0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F};
  ASSERT_EQ(chars.size(), std::size(bytes));
  for (std::size_t i = 0; i < chars.size(); ++i) {
    EXPECT_EQ(encodeChar(SimpleEncoding::WinAnsi, chars[i]), bytes[i]) << static_cast<unsigned>(chars[i]);
  }
}

TEST(WinAnsi, AsciiAndLatin1PassOtherCharactersAreLeftOut) {
  struct Case {
    char32_t ch;
    int byte;  // -1: left out
  };
  // Printable ASCII and U+00A0 to U+00FF encode to their own code. DEL, the C1 range, newline, tab
  // and anything outside Latin-1 and the high table give no byte.
  for (const Case& c : {Case{U'A', 0x41}, Case{U' ', 0x20}, Case{U'~', 0x7E}, Case{U'\u00A0', 0xA0},
                        Case{U'\u00AD', 0xAD}, Case{U'é', 0xE9}, Case{U'ÿ', 0xFF}, Case{U'\u007F', -1},
                        Case{U'\u0080', -1}, Case{U'\u009D', -1}, Case{U'\n', -1}, Case{U'\t', -1},
                        Case{U'Ω', -1}, Case{U'日', -1}, Case{U'Ā', -1}, Case{U'😀', -1}}) {
    const auto got = encodeChar(SimpleEncoding::WinAnsi, c.ch);
    if (c.byte < 0) {
      EXPECT_FALSE(got.has_value()) << static_cast<unsigned>(c.ch);
    } else {
      EXPECT_EQ(got, static_cast<std::uint8_t>(c.byte)) << static_cast<unsigned>(c.ch);
    }
  }
  // encodeText drops characters that have no byte instead of substituting one. The two CJK
  // characters vanish, which leaves the two spaces around them side by side, and the euro becomes
  // 0x80.
  EXPECT_EQ(encodeText(SimpleEncoding::WinAnsi, U"Hi 日本 €"), "Hi  \x80");
}

TEST(BuiltInEncodings, SymbolAndDingbatsUseTheirOwnCodes) {
  // Symbol puts Greek letters at the codes ASCII gives Latin ones, so alpha is 0x61 and a Latin a
  // has no code at all. Digits keep their ASCII codes.
  EXPECT_EQ(encodeChar(SimpleEncoding::Symbol, U'α'), 0x61);
  EXPECT_EQ(encodeChar(SimpleEncoding::Symbol, U'Ω'), 0x57);
  EXPECT_EQ(encodeChar(SimpleEncoding::Symbol, U'∑'), 0xE5);
  EXPECT_EQ(encodeChar(SimpleEncoding::Symbol, U'1'), 0x31);
  EXPECT_FALSE(encodeChar(SimpleEncoding::Symbol, U'a').has_value());
  EXPECT_EQ(encodeChar(SimpleEncoding::ZapfDingbats, U'✈'), 0x28);
  EXPECT_EQ(encodeChar(SimpleEncoding::ZapfDingbats, U'❤'), 0xA4);
  EXPECT_FALSE(encodeChar(SimpleEncoding::ZapfDingbats, U'A').has_value());
  // The optional is dereferenced directly. These keys are present, as the catalogue test checks
  // for every built-in. The base font is the hyphenated PDF name, not the key.
  EXPECT_EQ(findStandardFont("Symbol")->encoding, SimpleEncoding::Symbol);
  EXPECT_EQ(findStandardFont("TimesBoldItalic")->baseFont, "Times-BoldItalic");
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  // Each malformed sequence yields replacement characters instead of failing. A truncated lead
  // byte gives one, while the overlong and surrogate forms give one per byte, as the counts show.
  EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"aé€😀");
  EXPECT_EQ(decodeUtf8("\xC3"), U"\uFFFD");
  EXPECT_EQ(decodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");          // overlong '/'
  EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(decodeUtf8(""), U"");
}

TEST(Scripts, FlagsAndWarningOrder) {
  struct Case {
    const char* text;
    bool arabic, cjk, cyrillic;
  };
  // Kana and hangul count as CJK as well as Han ideographs, and a mixed line sets more than one
  // flag.
  for (const Case& c : {Case{"Hello", false, false, false}, Case{"\xD9\x85", true, false, false},
                        Case{"日本語", false, true, false}, Case{"こんにちは", false, true, false},
                        Case{"한국", false, true, false}, Case{"Привет", false, false, true},
                        Case{"Привет مرحبا", true, false, true}, Case{"\xEF\xBB\xBF", true, false, false}}) {
    const ScriptFlags f = detectScripts(c.text);
    EXPECT_EQ(f.arabic, c.arabic) << c.text;
    EXPECT_EQ(f.cjk, c.cjk) << c.text;
    EXPECT_EQ(f.cyrillic, c.cyrillic) << c.text;
  }
  // Scripts are listed in a fixed order (Arabic, CJK, Cyrillic) whatever their order in the text,
  // and the caller's label goes after "in". With no flag set, the result is the empty string.
  EXPECT_EQ(nonLatinWarning(detectScripts("Привет مرحبا 日本"), "text element"),
            "Non-Latin characters detected in text element text: Arabic, CJK (Chinese/Japanese/Korean), Cyrillic. "
            "Built-in PDF fonts may not render these characters correctly. Consider implementing custom font "
            "embedding for proper support.");
  EXPECT_EQ(nonLatinWarning(detectScripts("Hello"), "watermark"), "");
}

TEST(FontObjects, SubsetTagToUnicodeAndWidths) {
  // The tag is six capital letters that depend on the glyph set. Changing one glyph id changes it,
  // so two subsets of the same font get distinct names.
  const std::string tag = subsetTag("OpenSans-Regular", {3, 4, 5});
  ASSERT_EQ(tag.size(), 6u);
  for (char c : tag) EXPECT_TRUE(c >= 'A' && c <= 'Z') << tag;
  EXPECT_NE(tag, subsetTag("OpenSans-Regular", {3, 4, 6}));

  std::map<std::uint16_t, std::u32string> map;
  // Glyphs 1 to 150 plus 200 and 201 make 152 entries, because 202 maps to no text and is left
  // out. The blocks checked below (100 and 52) show that entries are split into groups of at most
  // 100.
  for (std::uint16_t g = 1; g <= 150; ++g) map[g] = U"A";
  map[200] = U"😀";
  map[201] = U"ffi";  // a ligature stands for three characters
  map[202] = U"";     // shown inside a span that says its text itself: not in the map
  const std::string cmap = toUnicodeCMap(map);
  EXPECT_NE(cmap.find("100 beginbfchar"), std::string::npos);
  EXPECT_NE(cmap.find("52 beginbfchar"), std::string::npos);
  // Glyph ids are written as four hex digits. A character outside the BMP is written as its UTF-16
  // surrogate pair, and a ligature as its three code units in a row.
  EXPECT_NE(cmap.find("<00C8> <D83DDE00>"), std::string::npos);
  EXPECT_NE(cmap.find("<00C9> <006600660069>"), std::string::npos);
  EXPECT_EQ(cmap.find("<00CA>"), std::string::npos);
  // The codespace range covers every two-byte glyph id.
  EXPECT_NE(cmap.find("<0000> <FFFF>"), std::string::npos);

  // Consecutive glyph ids share one bracketed run (3 and 4), and a gap starts a new run (9). An
  // empty list gives an empty array.
  EXPECT_EQ(widthsArray({{3, 500}, {4, 600}, {9, 250}}), "[3 [500 600] 9 [250]]");
  EXPECT_EQ(widthsArray({}), "[]");
}

TEST(FallbackChain, FacesFileNamesAndEncodings) {
  EXPECT_EQ(fontFaceFileName({"Liberation Sans", 700, true}), "Liberation-Sans-700-italic.ttf");
  EXPECT_EQ(fontFaceFileName({"Noto Sans JP", 400, false}), "Noto-Sans-JP-400-normal.ttf");
  // Only the 400 upright face keeps the short key that fontCacheKey makes. A 700 face carries its
  // style, here -normal.
  EXPECT_EQ(fontFaceCacheKey({"Open Sans", 400, false}), "Open Sans-400");
  EXPECT_EQ(fontFaceCacheKey({"Liberation Serif", 700, false}), "Liberation Serif-700-normal");
  struct Case {
    const char* font;
    FontFace first;
    const char* second;
  };
  // Standard names take their weight and slant from the suffix (Bold gives 700, Italic or Oblique
  // gives italic). Custom and unknown families start with themselves at 400. The second face is a
  // serif or sans Noto family, and the last is always Noto Emoji.
  const Case cases[] = {
      {"Helvetica", {"Liberation Sans", 400, false}, "Noto Sans"},
      {"HelveticaBoldOblique", {"Liberation Sans", 700, true}, "Noto Sans"},
      {"TimesItalic", {"Liberation Serif", 400, true}, "Noto Serif"},
      {"CourierBold", {"Liberation Mono", 700, false}, "Noto Sans"},
      {"Lora", {"Lora", 400, false}, "Noto Serif"},
      {"Open Sans", {"Open Sans", 400, false}, "Noto Sans"},
      {"Unknown Family", {"Unknown Family", 400, false}, "Noto Sans"},
  };
  for (const Case& c : cases) {
    const FontPlan plan = fontPlanFor(c.font);
    ASSERT_GE(plan.chain.size(), 2u) << c.font;
    EXPECT_EQ(plan.chain[0], c.first) << c.font;
    EXPECT_EQ(plan.chain[1].family, c.second) << c.font;
    EXPECT_EQ(plan.chain.back().family, "Noto Emoji") << c.font;
    // Only names beginning with Helvetica, Times or Courier get a standard font in the plan.
    EXPECT_EQ(plan.standard.has_value(), std::string(c.font).find("Helvetica") == 0 ||
                                             std::string(c.font).find("Times") == 0 ||
                                             std::string(c.font).find("Courier") == 0)
        << c.font;
  }
  // The label spaces out the key's words.
  EXPECT_EQ(fontPlanFor("TimesRoman").label, "Times Roman");
  // Newline and tab fit even though encodeChar gives them no byte, so fitsEncoding is not just
  // "every character encodes". Polish letters outside Latin-1 do not fit.
  EXPECT_TRUE(fitsEncoding(SimpleEncoding::WinAnsi, U"Grüße – œuvre\n\t"));
  EXPECT_FALSE(fitsEncoding(SimpleEncoding::WinAnsi, U"Zażółć"));
  EXPECT_TRUE(fitsEncoding(SimpleEncoding::Symbol, U"αβγ 1"));
  EXPECT_FALSE(fitsEncoding(SimpleEncoding::Symbol, U"abc"));
}

TEST(FallbackChain, BidiOrderOfSegments) {
  // Levels 0 1 1 2 2 1 0: the runs at level 1 and above turn round, those at 2 turn back.
  std::vector<TextSegment> segs;
  const std::uint8_t levels[] = {0, 1, 1, 2, 2, 1, 0};
  // Each segment covers the single index i to i + 1 at its level.
  for (std::uint32_t i = 0; i < 7; ++i) segs.push_back({i, i + 1, 0, levels[i], HB_SCRIPT_COMMON});
  // The highest level is reversed first: positions 3 and 4 give 0 1 2 4 3 5 6. Then the run at
  // level 1 or above, positions 1 to 5, is reversed into 5 3 4 2 1, which gives 0 5 3 4 2 1 6.
  EXPECT_EQ(visualOrder(segs), (std::vector<std::size_t>{0, 5, 3, 4, 2, 1, 6}));
  // The zero-width joiner and the emoji variation selector both count as default-ignorable.
  EXPECT_TRUE(isDefaultIgnorable(0x200D));
  EXPECT_TRUE(isDefaultIgnorable(0xFE0F));
  EXPECT_FALSE(isDefaultIgnorable(U'a'));
  // Code points are written as U+ with upper-case hex, at least four digits, joined by a comma and
  // a space. No code points give an empty warning.
  EXPECT_EQ(codePointList({0xE000, 0x10FFFF}), "U+E000, U+10FFFF");
  EXPECT_EQ(unprintableWarning("Open Sans", {}), "");
}

}  // namespace
}  // namespace linewright::engine::pdf
