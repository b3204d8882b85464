// PDF text proved with poppler (pdffonts, pdftotext) and qpdf: fonts, encodings, extraction,
// baseline placement, fallbacks and the font file search.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "pdf_text/text_pdf_support.h"
#include "src/pdf/text/font_cache.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/packed_programs.h"
#include "src/pdf/text/true_type_font.h"
#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

namespace fs = std::filesystem;
using engine::TextElement;

// The folder the font set is installed into; tests that load files directly read from here.
const std::string FONT_DIR = std::string(LINEWRIGHT_SOURCE_DIR) + "/resources/fonts/";

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Exact match only: a warning with extra words does not count.
bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& l : lines)
    if (l == wanted) return true;
  return false;
}

// The set-up installs the font set; without it these tests cannot say anything, so they fail.
bool haveFont(const std::string& family) {
  // Goes through the engine's own file-name mapping, so it checks the very file the build would
  // look for.
  return fs::exists(FONT_DIR + engine::fontFileName(family));
}
#define REQUIRE_FONT(family) \
  if (!haveFont(family)) GTEST_FAIL() << "font set not installed (" << (family) << "): run scripts/fetch-fonts.sh"


// Baseline in points from the top: poppler's word box ends |descent| x size below it.
double baselineFromTop(const Word& w, double descentThousandths, double size) {
  // Example: Helvetica at 20 pt has a descent of -207, so the baseline is 207/1000 × 20 = 4.14 pt
  // above the box's bottom.
  return w.yMax - std::abs(descentThousandths) / 1000.0 * size;
}
// Example: y = 100 mm gives 841.8898 − 120 × 2.834646 ≈ 501.73 pt from the top.
double expectedFromTop(double yMm) { return PAGE_HEIGHT_PT - (MARGIN_MM + yMm) * WRITER_PT_PER_MM; }
// Example: x = 30 mm gives 50 × 2.834646 ≈ 141.73 pt.
double expectedX(double xMm) { return (MARGIN_MM + xMm) * WRITER_PT_PER_MM; }

TEST(StandardFonts, UnembeddedType1InWinAnsiWithTheWholeHighRange) {
  WarningCapture warnings;
  const std::string high = "€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
  // The parentheses and backslash must be escaped inside the Tj string, and every high character
  // must map back through WinAnsi, or the search below fails.
  Checked c(buildTextPage({textElement("A" + high + "B café (x) \\ y", "Helvetica", 10, 100)}));
  const auto fonts = c.fonts();
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].name, "Helvetica");
  EXPECT_EQ(fonts[0].type, "Type 1");
  EXPECT_EQ(fonts[0].encoding, "WinAnsi");
  EXPECT_FALSE(fonts[0].embedded);
  const std::string text = c.text();
  EXPECT_NE(text.find("A" + high + "B café (x) \\ y"), std::string::npos) << text;
}

// A character WinAnsi lacks takes the whole text to Helvetica's metric twin, embedded, and on
// through the fallback chain: nothing is left out any more.
TEST(StandardFonts, TextBeyondWinAnsiIsEmbeddedInTheMetricTwinAndFallsBack) {
  WarningCapture warnings;
  // Ω and 日 lie outside WinAnsi; the first is meant for the metric twin, the second for the
  // Japanese fallback.
  Checked c(buildTextPage({textElement("A café Ωy日", "Helvetica", 10, 100)}));
  std::set<std::string> names;
  for (const auto& row : c.fonts()) {
    EXPECT_EQ(row.type, "CID TrueType") << row.name;
    EXPECT_TRUE(row.embedded && row.subset && row.unicode) << row.name;
    // Drops the six-letter subset tag and its '+': "ABCDEF+LiberationSans" gives "LiberationSans".
    names.insert(row.name.substr(7));
  }
  EXPECT_EQ(names, (std::set<std::string>{"LiberationSans", "NotoSansJP-Regular"}));
  EXPECT_NE(c.text().find("A café Ωy日"), std::string::npos) << c.text();
}

TEST(StandardFonts, EveryStandardNameGivesItsPdfFont) {
  // The fourteen standard names and the PDF base font each should produce.
  const std::map<std::string, std::string> base = {
      {"TimesRoman", "Times-Roman"}, {"TimesBold", "Times-Bold"}, {"TimesItalic", "Times-Italic"},
      {"TimesBoldItalic", "Times-BoldItalic"}, {"Helvetica", "Helvetica"}, {"HelveticaBold", "Helvetica-Bold"},
      {"HelveticaOblique", "Helvetica-Oblique"}, {"HelveticaBoldOblique", "Helvetica-BoldOblique"},
      {"Courier", "Courier"}, {"CourierOblique", "Courier-Oblique"}, {"CourierBold", "Courier-Bold"},
      {"CourierBoldOblique", "Courier-BoldOblique"}, {"Symbol", "Symbol"}, {"ZapfDingbats", "ZapfDingbats"}};
  std::vector<TextElement> texts;
  double y = 240;
  // Texts each font's own encoding holds, so every one stays a standard font.
  for (const auto& [name, pdfName] : base) {
    // Symbol and ZapfDingbats get characters from their own sets; any other character would send
    // them to an embedded font.
    const std::string text = name == "Symbol" ? "αβγ 1" : name == "ZapfDingbats" ? "✈❤" : "Text 1";
    // Lines step 12 mm upward from 228, so no two texts overlap.
    texts.push_back(textElement(text, name, 0, y -= 12));
  }
  Checked c(buildTextPage(texts));
  std::map<std::string, std::string> seen;
  for (const auto& row : c.fonts()) {
    EXPECT_EQ(row.type, "Type 1") << row.name;
    EXPECT_FALSE(row.embedded) << row.name;
    seen[row.name] = row.encoding;
  }
  for (const auto& [name, pdfName] : base) {
    ASSERT_TRUE(seen.count(pdfName)) << pdfName;
    const bool own = name == "Symbol" || name == "ZapfDingbats";
    // Only Symbol and ZapfDingbats keep a built-in encoding; the twelve others must report
    // WinAnsi.
    EXPECT_EQ(seen[pdfName] == "WinAnsi", !own) << pdfName << " " << seen[pdfName];
  }
}

TEST(StandardFonts, SymbolAndDingbatsWriteTheirOwnCodes) {
  // Extraction gives back these characters only if the codes written match each font's own
  // encoding.
  Checked c(buildTextPage({textElement("αβ∑ 12", "Symbol", 0, 100), textElement("✈❤", "ZapfDingbats", 0, 80)}));
  const std::string text = c.text();
  EXPECT_NE(text.find("αβ∑ 12"), std::string::npos) << text;
  EXPECT_NE(text.find("✈❤"), std::string::npos) << text;
}

TEST(CustomFonts, EmbeddedSubsetCidTrueTypeWithToUnicode) {
  REQUIRE_FONT("Open Sans");
  // Cyrillic, the euro sign, curly quotes, the ﬁ ligature, a parenthesis and a backslash in one
  // string.
  const std::string sample = "Hello Привет € “quoted” ﬁ (paren) \\";
  Checked c(buildTextPage({textElement(sample, "Open Sans", 10, 100)}));
  const auto fonts = c.fonts();
  ASSERT_EQ(fonts.size(), 1u);
  // Subset fonts carry six capital letters and '+' before the font's own name.
  EXPECT_TRUE(std::regex_match(fonts[0].name, std::regex("[A-Z]{6}\\+OpenSans-Regular"))) << fonts[0].name;
  EXPECT_EQ(fonts[0].type, "CID TrueType");
  // Identity-H means the string bytes are glyph ids, so extraction depends only on the ToUnicode
  // map.
  EXPECT_EQ(fonts[0].encoding, "Identity-H");
  EXPECT_TRUE(fonts[0].embedded);
  EXPECT_TRUE(fonts[0].subset);
  EXPECT_TRUE(fonts[0].unicode);
  EXPECT_NE(c.text().find(sample), std::string::npos) << c.text();
}

TEST(CustomFonts, CharactersWithoutAGlyphComeFromTheFallbackChain) {
  REQUIRE_FONT("Lato");
  // Lato has no glyphs for 日本, so only those two characters move to the Japanese font.
  Checked c(buildTextPage({textElement("ab日本cd", "Lato", 10, 100)}));
  EXPECT_NE(c.text().find("ab日本cd"), std::string::npos) << c.text();
  std::set<std::string> names;
  for (const auto& row : c.fonts()) names.insert(row.name.substr(7));
  EXPECT_EQ(names, (std::set<std::string>{"Lato-Regular", "NotoSansJP-Regular"}));
}

// Subsets are kept between builds (the preview builds the page after every edit): a page built
// again is the same file, and a page that shows other glyphs of the same font gets a subset of its
// own, whichever was built first.
TEST(CustomFonts, KeptSubsetsServeOnlyTheSameGlyphs) {
  REQUIRE_FONT("Merriweather");
  const auto first = buildTextPage({textElement("Kept subsets", "Merriweather", 10, 100)});
  const auto again = buildTextPage({textElement("Kept subsets", "Merriweather", 10, 100)});
  // The second build reuses the kept subset and must come out byte for byte the same.
  EXPECT_EQ(first, again);
  // One string adds a glyph, one drops glyphs and one swaps a letter for a new one; none may reuse
  // the first subset.
  for (const std::string more : {"Kept subsets!", "Kep subse", "Kept sUbsets"}) {
    Checked c(buildTextPage({textElement(more, "Merriweather", 10, 100)}));
    EXPECT_NE(c.text().find(more), std::string::npos) << c.text();
    const auto fonts = c.fonts();
    ASSERT_EQ(fonts.size(), 1u) << more;
    // A different subset tag shows a new subset was made; the copy of `first` is also checked by
    // qpdf as it is built.
    EXPECT_NE(fonts[0].name, Checked(std::vector<std::uint8_t>(first)).fonts().at(0).name) << more;
  }
}

TEST(PackedPrograms, TheOldestAreLetGoPastTheBound) {
  using namespace engine::pdf;
  // Four parts come to the bound plus four bytes, so a fourth part already pushes one out and the
  // fifth pushes out another.
  const std::size_t part = PACKED_PROGRAMS_BYTES / 4 + 1;
  std::vector<ProgramKey> keys;
  for (std::uint16_t i = 0; i < 5; ++i) {
    // Keys differ only in their second field, so each is a separate entry.
    keys.push_back(ProgramKey{nullptr, {i}, {0}});
    keepPackedProgram(keys.back(), std::make_shared<const PackedProgram>(
                                       PackedProgram{std::vector<std::uint8_t>(part, std::uint8_t(i)), part}));
  }
  // Each part is a little over a quarter of the bound: the two oldest are gone, the three newest kept.
  EXPECT_EQ(findPackedProgram(keys[0]), nullptr);
  EXPECT_EQ(findPackedProgram(keys[1]), nullptr);
  for (std::size_t i = 2; i < 5; ++i) {
    const auto kept = findPackedProgram(keys[i]);
    ASSERT_NE(kept, nullptr) << i;
    EXPECT_EQ(kept->packed.front(), std::uint8_t(i));
  }
  // A program larger than the whole bound is not kept at all.
  const ProgramKey huge{nullptr, {9}, {0}};
  // One byte over the whole bound: it would evict everything and still not fit.
  keepPackedProgram(huge, std::make_shared<const PackedProgram>(
                              PackedProgram{std::vector<std::uint8_t>(PACKED_PROGRAMS_BYTES + 1), 1}));
  EXPECT_EQ(findPackedProgram(huge), nullptr);
}

TEST(Placement, BaselineStartsAtTheElementPosition) {
  REQUIRE_FONT("Open Sans");
  // Open Sans's descent comes from its own file instead of a hard-coded number.
  const auto openSans = engine::pdf::TrueTypeFont::load(
      std::make_shared<const std::vector<std::uint8_t>>(readFile(FONT_DIR + "Open-Sans-400-normal.ttf")));
  ASSERT_TRUE(openSans.ok()) << openSans.error();
  struct Case {
    const char* word;
    const char* font;
    double x, y, size, descent;
  };
  // Descents in thousandths of an em: -207 for Helvetica, -157 for Courier.
  const Case cases[] = {{"Alpha", "Helvetica", 30, 100, 20, -207},
                        {"Beta", "Open Sans", 12.5, 160.25, 14,
                         static_cast<double>(openSans.value()->metrics().descent)},
                        {"Gamma", "Courier", 0, 0, 9, -157}};
  std::vector<TextElement> texts;
  for (const Case& k : cases) texts.push_back(textElement(k.word, k.font, k.x, k.y, k.size));
  Checked c(buildTextPage(texts));
  const auto words = c.words();
  // Each element is a single word, so one box per case.
  ASSERT_EQ(words.size(), std::size(cases));
  for (const Case& k : cases) {
    const auto w = std::find_if(words.begin(), words.end(), [&](const Word& x) { return x.text == k.word; });
    ASSERT_NE(w, words.end()) << k.word;
    EXPECT_NEAR(w->xMin, expectedX(k.x), 0.5) << k.font;
    EXPECT_NEAR(baselineFromTop(*w, k.descent, k.size), expectedFromTop(k.y), 0.5) << k.font;
  }
}

TEST(EdgeCases, LowerCaseStandardNameIsACustomFamilyThatFallsBack) {
  WarningCapture warnings;
  // Standard names are matched exactly, so "helvetica" goes through the custom-font search and
  // fails.
  Checked c(buildTextPage({textElement("Hello", "helvetica", 0, 100)}));
  EXPECT_TRUE(contains(warnings.messages, "Custom font 'helvetica' not found, falling back to Helvetica"));
  const auto fonts = c.fonts();
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].name, "Helvetica");
  EXPECT_NE(c.text().find("Hello"), std::string::npos);
  // Cache keys are the family and the weight joined by '-'.
  EXPECT_EQ(engine::pdf::FontCache::instance().find("helvetica-400"), nullptr) << "a missing family is not cached";
}

TEST(EdgeCases, FamilyWithBlanksIsFoundByItsFileAndCachedUnderItsKey) {
  REQUIRE_FONT("Playfair Display");
  WarningCapture warnings;
  Checked c(buildTextPage({textElement("Playfair", "Playfair Display", 0, 100)}));
  EXPECT_TRUE(warnings.messages.empty());
  // The cache key keeps the blank, while the PDF font name below has none.
  EXPECT_NE(engine::pdf::FontCache::instance().find("Playfair Display-400"), nullptr);
  const auto fonts = c.fonts();
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_NE(fonts[0].name.find("PlayfairDisplay"), std::string::npos) << fonts[0].name;
}

TEST(EdgeCases, JapaneseInTimesWarnsIsDrawnAndSitsHalfAMillimetreLower) {
  WarningCapture warnings;
  // TimesRoman cannot hold 日本語, so the first element moves to Times's metric twin while "Plain"
  // stays in Times.
  Checked c(buildTextPage({textElement("Hello 日本語", "TimesRoman", 0, 100), textElement("Plain", "TimesRoman", 80, 100)}));
  // One warning, for the first element only; "Plain" needs no fallback.
  ASSERT_EQ(warnings.messages.size(), 1u);
  EXPECT_NE(warnings.messages[0].find("text element text: CJK (Chinese/Japanese/Korean). Built-in"), std::string::npos)
      << warnings.messages[0];
  const auto words = c.words();
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].text, "Hello");
  EXPECT_EQ(words[1].text, "日本語");
  EXPECT_EQ(words[2].text, "Plain");
  // The Latin word of the embedded line (Liberation Serif, Times's metric twin) against the plain
  // Times line: same baseline rule, half a millimetre apart.
  const double descentTimes = 217, descentTwin = 216;  // thousandths of an em
  // Half a millimetre is 0.5 × 2.834646 ≈ 1.417 pt; the 0.05 pt tolerance covers rounding in the
  // word boxes.
  EXPECT_NEAR((words[0].yMax - descentTwin / 1000 * 12) - (words[2].yMax - descentTimes / 1000 * 12),
              0.5 * WRITER_PT_PER_MM, 0.05);
}

TEST(EdgeCases, ArabicIsNamedBeforeCyrillic) {
  WarningCapture warnings;
  // The warning lists Arabic first although the Cyrillic word comes first in the text.
  Checked c(buildTextPage({textElement("Привет مرحبا", "Helvetica", 0, 100)}));
  ASSERT_EQ(warnings.messages.size(), 1u);
  EXPECT_NE(warnings.messages[0].find("text element text: Arabic, Cyrillic. "), std::string::npos);
}

TEST(EdgeCases, EmptyTextStillOpensAndClosesATextObject) {
  Checked c(buildTextPage({textElement("", "Helvetica", 10, 20, 12)}));
  const std::string content = qpdfContentStream(c.pdf);
  // F1 at 12 pt; the Td operands are the margin plus the element position in points: 30 mm gives
  // 85.0394 and 40 mm gives 113.3858.
  EXPECT_NE(content.find("BT\n/F1 12 Tf\n85.0394 113.3858 Td\n() Tj\nET"), std::string::npos) << content;
}

TEST(EdgeCases, RegisteredTwiceGivesTwoFontsOverOneEmbeddedProgram) {
  REQUIRE_FONT("Inter");
  REQUIRE_FONT("Lora");
  Checked c(buildTextPage({textElement("First", "Inter", 0, 100), textElement("Second", "Inter", 0, 90),
                           textElement("Third", "Lora", 0, 80), textElement("Plain", "Helvetica", 0, 70),
                           textElement("Again", "Helvetica", 0, 60)}));
  const auto fonts = c.fonts();
  // Each element that names a custom font registers its own font object, so both Inter lines give
  // rows.
  ASSERT_EQ(fonts.size(), 5u);
  // Same name means the same subset tag, so both rows share one subset.
  EXPECT_EQ(fonts[0].name, fonts[1].name);
  EXPECT_NE(fonts[0].object, fonts[1].object);
  // --qdf with object streams off leaves every dictionary as plain text that can be searched.
  const auto qdf = runProcess("qpdf", {"--qdf", "--object-streams=disable", writeTempFile("twice.pdf", c.pdf), "-"});
  std::size_t programs = 0;
  // Each /FontFile2 key is one embedded TrueType program.
  for (std::size_t at = 0; (at = qdf.out.find("/FontFile2", at)) != std::string::npos; ++at) ++programs;
  EXPECT_EQ(programs, 2u) << "one program for Inter, one for Lora";
  // Texts drawn in one order come back in that order from -raw extraction.
  EXPECT_NE(c.text().find("First\nSecond\nThird"), std::string::npos) << c.text();
}

TEST(SafeNames, NamesThatPointOutsideTheFontFolderAreNotFound) {
  REQUIRE_FONT("Inter");
  using namespace std::string_literals;
  // Each of these would reach an existing Inter file if it were joined to a font folder.
  for (const std::string& family : {"../fonts/Inter"s, std::string(LINEWRIGHT_SOURCE_DIR) + "/resources/fonts/Inter",
                                    "..\\fonts\\Inter"s, "C:Inter"s, "Inter\0x"s}) {
    WarningCapture warnings;
    Checked c(buildTextPage({textElement("Safe", family, 0, 100)}));
    EXPECT_TRUE(contains(warnings.messages, "Custom font '" + family + "' not found, falling back to Helvetica"))
        << family;
    const auto fonts = c.fonts();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].name, "Helvetica") << family;
  }
}

// Runs with the working directory set to a fresh folder holding fonts/<file>.
class WorkingDirFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown returns to this folder, so later tests see the usual working directory.
    m_old = fs::current_path();
    // The counter gives each test its own folder, so files put by one test never serve another.
    m_dir = fs::path(tempPath("cwd-fonts-" + std::to_string(++s_count)));
    fs::create_directories(m_dir / "fonts");
    fs::current_path(m_dir);
  }
  void TearDown() override { fs::current_path(m_old); }
  void put(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    // Bytes are written unchanged, so a broken file reaches the font loader as it is.
    std::ofstream(m_dir / "fonts" / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path m_old, m_dir;
  static inline int s_count = 0;
};

TEST_F(WorkingDirFonts, FileInTheWorkingDirectoryIsFoundAndCached) {
  REQUIRE_FONT("Inter");
  // The family "Local Copy" is looked for as "Local-Copy-400-normal.ttf", the same pattern the
  // fonts folder uses.
  put("Local-Copy-400-normal.ttf", readFile(FONT_DIR + "Inter-400-normal.ttf"));
  Checked c(buildTextPage({textElement("Local", "Local Copy", 0, 100)}));
  EXPECT_NE(engine::pdf::FontCache::instance().find("Local Copy-400"), nullptr);
  const auto fonts = c.fonts();
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].type, "CID TrueType");
  EXPECT_NE(c.text().find("Local"), std::string::npos);
}

TEST_F(WorkingDirFonts, UnreadableFontBytesEndTheBuild) {
  // Ten ASCII bytes, too short to be any font file.
  put("Broken-Test-400-normal.ttf", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
  std::string error;
  const auto pdf = buildTextPage({textElement("x", "Broken Test", 0, 100)}, &error);
  EXPECT_TRUE(pdf.empty());
  EXPECT_EQ(error, "Failed to add custom font 'Broken Test': not a readable font file");
}

// Found by fuzzing: HarfBuzz reads a font whose naming table has an unknown format, but cannot
// subset it. The build named the damage only when saving ("Failed to save PDF: Font: ...").
TEST_F(WorkingDirFonts, FontThatCannotBeSubsetIsNamedByItsFamily) {
  REQUIRE_FONT("Inter");
  std::vector<std::uint8_t> bytes = readFile(FONT_DIR + "Inter-400-normal.ttf");
  // Font tables are big-endian.
  const auto be16 = [&](std::size_t at) { return std::size_t(bytes[at]) << 8 | bytes[at + 1]; };
  const auto be32 = [&](std::size_t at) { return be16(at) << 16 | be16(at + 2); };
  bool damaged = false;
  // be16(4) is the table count; directory entries begin at byte 12, are 16 bytes each, and hold
  // the table's offset 8 bytes in.
  for (std::size_t i = 0; i < be16(4); ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (std::string(bytes.begin() + std::ptrdiff_t(entry), bytes.begin() + std::ptrdiff_t(entry + 4)) != "name") continue;
    const std::size_t table = be32(entry + 8);
    // A name table begins with its 16-bit format, which is set to 2 here.
    bytes[table] = 0x00;
    bytes[table + 1] = 0x02;  // formats 0 and 1 exist
    damaged = true;
  }
  // Without a name table nothing was damaged, and the test would prove nothing.
  ASSERT_TRUE(damaged);
  put("Damaged-Name-400-normal.ttf", bytes);
  std::string error;
  const auto pdf = buildTextPage({textElement("Dear Ada", "Damaged Name", 0, 100)}, &error);
  EXPECT_TRUE(pdf.empty());
  EXPECT_EQ(error, "Failed to add custom font 'Damaged Name': the font could not be subset");
}

TEST(FontSearch, CandidatesInOrder) {
  engine::pdf::FontSearchRoots roots{"/w", "/x/bin", "/r"};
  // Order: the working folder's three places, then four around the program's folder, then the
  // compiled-in resources folder.
  const auto c = engine::pdf::fontFileCandidates("F.ttf", roots);
  const std::vector<std::string> want = {"/w/fonts/F.ttf",         "/w/resources/fonts/F.ttf",
                                         "/w/F.ttf",               "/x/bin/fonts/F.ttf",
                                         "/x/bin/../fonts/F.ttf",  "/x/bin/../resources/fonts/F.ttf",
                                         "/x/bin/../share/linewright/fonts/F.ttf",
                                         "/r/fonts/F.ttf"};
  ASSERT_EQ(c.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(c[i].string(), want[i]);
  // Without a compiled-in folder (packaged builds) the list simply ends at the installed one.
  roots.resourceDir.clear();
  const auto packaged = engine::pdf::fontFileCandidates("F.ttf", roots);
  // Clearing the resources folder removes only its single entry at the end.
  ASSERT_EQ(packaged.size(), want.size() - 1);
  EXPECT_EQ(packaged.back().string(), "/x/bin/../share/linewright/fonts/F.ttf");
}

TEST(Concurrency, BuildsRunningAtOnceShareTheCacheAndAgree) {
  REQUIRE_FONT("Rubik");
  REQUIRE_FONT("Karla");
  const std::vector<TextElement> texts = {textElement("One", "Rubik", 0, 100), textElement("Two", "Karla", 0, 90),
                                          textElement("Three", "Rubik", 0, 80)};
  std::vector<std::vector<std::uint8_t>> results(4);
  std::vector<std::thread> threads;
  // Four threads build the same page at once, each writing only its own slot.
  for (auto& r : results) threads.emplace_back([&r, &texts] { r = buildTextPage(texts); });
  for (auto& t : threads) t.join();
  // All results must equal the first, whichever thread filled the cache.
  for (const auto& r : results) EXPECT_EQ(r, results[0]) << "the build is deterministic";
  Checked c(results[0]);
  EXPECT_NE(c.text().find("One\nTwo\nThree"), std::string::npos) << c.text();
}

TEST(FontSet, EveryCustomFamilyEmbedsAndExtracts) {
  // Fails at the first missing family, before any page is built.
  for (const auto& f : engine::CUSTOM_FONTS) REQUIRE_FONT(std::string(f.value));
  WarningCapture warnings;
  std::vector<TextElement> texts;
  // Lines step 5.9 mm down from 255 mm at 10 pt, so every family fits on one page.
  double y = 255;
  for (const auto& f : engine::CUSTOM_FONTS) {
    texts.push_back(textElement(std::string(f.value) + " Quick 0123", std::string(f.value), 0, y, 10));
    y -= 5.9;
  }
  Checked c(buildTextPage(texts));
  EXPECT_TRUE(warnings.messages.empty()) << warnings.messages.front();
  const auto fonts = c.fonts();
  // One font row per family, since each family is named once.
  ASSERT_EQ(fonts.size(), engine::CUSTOM_FONTS.size());
  std::set<std::string> names;
  for (const auto& row : fonts) {
    EXPECT_EQ(row.type, "CID TrueType") << row.name;
    EXPECT_TRUE(row.embedded && row.subset && row.unicode) << row.name;
    names.insert(row.name);
  }
  // Distinct names show each family embedded its own subset.
  EXPECT_EQ(names.size(), engine::CUSTOM_FONTS.size());
  const std::string text = c.text();
  for (const auto& f : engine::CUSTOM_FONTS) {
    EXPECT_NE(text.find(std::string(f.value) + " Quick 0123"), std::string::npos) << f.value << "\n" << text;
  }
}

}  // namespace
}  // namespace linewright::testing
