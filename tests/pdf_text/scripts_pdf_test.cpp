// Text in every script the window speaks, proved with outside tools: pdftotext gives back what
// was typed, pdffonts shows only standard fonts and embedded subsets, qpdf finds nothing wrong;
// Arabic is joined as HarfBuzz's hb-shape joins it and looks as Pango draws it; kerning is applied.

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "pdf_text/text_pdf_support.h"
#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/text_layout.h"
#include "src/pdf/text/true_type_font.h"
#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

namespace fs = std::filesystem;
using engine::TextElement;

const std::string FONT_DIR = std::string(LINEWRIGHT_SOURCE_DIR) + "/resources/fonts/";

// One sentence per interface language, then Greek, Hebrew, Vietnamese (stacked marks) and emoji.
// The right-to-left sentences carry no punctuation between their words and no vowel marks:
// pdftotext's reading order puts neutral characters inside a right-to-left line on the wrong side
// and splits words at a mark drawn on its own (the page itself is right, as the Arabic tests below
// show against HarfBuzz and Pango).
const std::vector<std::pair<std::string, std::string>> SENTENCES = {
    {"en", "Dear friend, thank you for the letter."},
    {"de", "Grüße aus München – schöne Straße!"},
    {"fr", "Ça me plaît : où êtes-vous, Chloé ?"},
    {"es", "¿Qué tal? Mañana, señor Muñoz."},
    {"fi", "Hyvää päivää, Åland ja Öljymäki."},
    {"sv", "Hej! Räksmörgås på Östermalm."},
    {"pl", "Zażółć gęślą jaźń, Łódź."},
    {"ru", "Привет, мир! Съешь ещё этих булок."},
    {"ja", "こんにちは、世界。お手紙ありがとう。"},
    {"ar", "السلام عليكم شكرا على الرسالة"},
    {"el", "Γειά σου κόσμε! Καλημέρα."},
    {"he", "שלום עולם תודה על המכתב"},
    {"vi", "Tiếng Việt: Nguyễn Thị Hạnh, cảm ơn."},
    {"emoji", "Emoji 😀 👍🏽 ❤️ 🇫🇮 👨‍👩‍👧 ✉"},
};
const char* const FONTS[] = {"Helvetica", "TimesRoman", "Open Sans", "Lora"};

bool haveFont(const std::string& file) { return fs::exists(FONT_DIR + file); }
#define REQUIRE_FONT_FILE(file) \
  if (!haveFont(file)) GTEST_FAIL() << "font set not installed (" << (file) << "): run scripts/fetch-fonts.sh"

// What a reader gives back, compared as text: NFC, without the direction marks poppler wraps
// right-to-left lines in.
std::string comparable(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).normalized(QString::NormalizationForm_C);
  s.remove(QRegularExpression(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]")));
  return s.trimmed().toStdString();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string c = comparable(line);
    if (!c.empty()) out.push_back(c);
  }
  return out;
}

// pdftotext in its reading order, as a person copying the text gets it (not -raw: that keeps the
// order of the content stream, where a right-to-left line is drawn from its left end).
std::string readingText(const std::vector<std::uint8_t>& pdf, std::string* problems) {
  static int counter = 0;
  const std::string path = writeTempFile("reading-" + std::to_string(++counter) + ".pdf", pdf);
  const auto r = runPoppler("pdftotext", {"-enc", "UTF-8", path, "-"}, problems);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

TEST(Scripts, EverySampleSentenceComesBackExactlyInEveryFont) {
  for (const char* file : {"Open-Sans-400-normal.ttf", "Lora-400-normal.ttf", "Noto-Sans-JP-400-normal.ttf",
                           "Liberation-Serif-400-normal.ttf", "Noto-Emoji-400-normal.ttf"}) {
    REQUIRE_FONT_FILE(file);
  }
  WarningCapture warnings;  // the non-Latin log lines are expected here
  // One page per sentence, as a letter in that language would be: pdftotext takes a page's
  // reading direction from the characters on it.
  for (const char* font : FONTS) {
    for (const auto& [language, sentence] : SENTENCES) {
      Checked c(buildTextPage({textElement(sentence, font, 0, 250, 12)}));
      writeTempFile("sentence-" + language + "-" + font + ".pdf", c.pdf);
      const auto got = lines(readingText(c.pdf, &c.problems));
      ASSERT_EQ(got.size(), 1u) << font << ", " << language << "\n" << readingText(c.pdf, nullptr);
      EXPECT_EQ(got[0], comparable(sentence)) << font << ", " << language;
      for (const auto& row : pdfFonts(c.pdf, &c.problems)) {
        const bool standard = row.type == "Type 1" && !row.embedded;
        const bool subset = row.type == "CID TrueType" && row.embedded && row.subset && row.unicode &&
                            std::regex_match(row.name, std::regex("[A-Z]{6}\\+.+"));
        EXPECT_TRUE(standard || subset) << font << ", " << language << ": " << row.name << " " << row.type;
      }
      // No sentence of the table needs a character the chain lacks.
      auto missing = engine::pdf::unprintableCharacters(font, sentence);
      ASSERT_TRUE(missing.ok()) << missing.error();
      EXPECT_TRUE(missing->empty()) << font << ", " << language << ": " << engine::pdf::codePointList(*missing);
    }
  }
}

// The glyph ids a page shows, in drawing order (ActualText strings left aside).
std::vector<unsigned> shownGlyphs(const std::vector<std::uint8_t>& pdf) {
  const std::string content = qpdfContentStream(pdf);
  std::vector<unsigned> out;
  std::istringstream in(content);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("Tj") == std::string::npos && line.find("TJ") == std::string::npos) continue;
    static const std::regex hex("<([0-9A-Fa-f]*)>");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), hex); it != std::sregex_iterator(); ++it) {
      const std::string h = (*it)[1];
      for (std::size_t k = 0; k + 4 <= h.size(); k += 4) out.push_back(unsigned(std::stoul(h.substr(k, 4), nullptr, 16)));
    }
  }
  return out;
}

struct Shaped {
  std::vector<unsigned> glyphs;
  std::vector<int> advances;  // font units
};
// hb-shape's answer for `text` in the font file.
Shaped hbShape(const std::string& fontFile, const std::string& text, const std::string& features = {}) {
  std::vector<std::string> args = {"--no-glyph-names", "--no-clusters"};
  if (!features.empty()) args.push_back("--features=" + features);
  args.push_back(fontFile);
  args.push_back(text);
  const auto r = runProcess("hb-shape", args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Shaped s;
  static const std::regex glyph("(\\d+)(@-?\\d+,-?\\d+)?\\+(-?\\d+)");
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), glyph); it != std::sregex_iterator(); ++it) {
    s.glyphs.push_back(unsigned(std::stoul((*it)[1])));
    s.advances.push_back(std::stoi((*it)[3]));
  }
  return s;
}

TEST(Arabic, TheGlyphsAreHarfBuzzsJoiningFormsRightToLeft) {
  const std::string file = FONT_DIR + "Noto-Sans-Arabic-400-normal.ttf";
  REQUIRE_FONT_FILE("Noto-Sans-Arabic-400-normal.ttf");
  WarningCapture warnings;
  const std::string word = "مرحبا";
  Checked c(buildTextPage({textElement(word, "Open Sans", 0, 100, 36)}));
  const Shaped expected = hbShape(file, word);
  ASSERT_FALSE(expected.glyphs.empty());
  // The same glyphs (a letter's dots are drawn after the letter, so compare them as a set; the
  // Pango test below shows they land where HarfBuzz puts them).
  std::vector<unsigned> shown = shownGlyphs(c.pdf), wanted = expected.glyphs;
  std::sort(shown.begin(), shown.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(shown, wanted);
  // Joined forms, not the letters' own glyphs: none of the drawn glyphs is a nominal one.
  const auto font = engine::pdf::loadFontFace({"Noto Sans Arabic", 400, false});
  ASSERT_TRUE(font.ok()) << font.error();
  EXPECT_NE(font.value()->glyphFor(U'\u0645'), expected.glyphs.back()) << "the first letter, drawn rightmost, joins";
  EXPECT_EQ(comparable(readingText(c.pdf, &c.problems)), word);
}

TEST(Arabic, ThePrintedLineLooksAsPangoDrawsIt) {
  REQUIRE_FONT_FILE("Noto-Sans-Arabic-400-normal.ttf");
  WarningCapture warnings;
  const std::string word = "مرحبا بالعالم";
  Checked c(buildTextPage({textElement(word, "Open Sans", 10, 200, 36)}));
  const std::string pdf = writeTempFile("arabic-line.pdf", c.pdf);
  ASSERT_EQ(runProcess("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", pdf, tempPath("arabic-pdf")}).exitCode, 0);
  // Pango with a font configuration that knows only the same font file.
  const fs::path fonts = tempPath("pango-fonts");
  fs::create_directories(fonts);
  fs::copy_file(FONT_DIR + "Noto-Sans-Arabic-400-normal.ttf", fonts / "arabic.ttf", fs::copy_options::overwrite_existing);
  const std::string conf = tempPath("fonts.conf");
  std::ofstream(conf) << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>"
                      << fonts.string() << "</dir><cachedir>" << tempPath("fc-cache") << "</cachedir></fontconfig>";
  const auto pango = runProcess("env", {"FONTCONFIG_FILE=" + conf, "pango-view", "-q", "--dpi=300", "--hinting=none",
                                        "--antialias=gray", "--font=Noto Sans Arabic 36", "--margin=20",
                                        "--text=" + word, "--output=" + tempPath("arabic-pango.png")});
  ASSERT_EQ(pango.exitCode, 0) << pango.err;

  const QImage printed = QImage(QString::fromStdString(tempPath("arabic-pdf.png"))).convertToFormat(QImage::Format_Grayscale8);
  const QImage drawn = QImage(QString::fromStdString(tempPath("arabic-pango.png"))).convertToFormat(QImage::Format_Grayscale8);
  const QRect a = inkBox(printed), b = inkBox(drawn);
  ASSERT_FALSE(a.isNull()) << "nothing printed";
  ASSERT_FALSE(b.isNull());
  EXPECT_NEAR(a.width(), b.width(), 3) << "ink widths at 300 dpi";
  EXPECT_NEAR(a.height(), b.height(), 3) << "ink heights at 300 dpi";
  // Laid over each other at their ink boxes, the two differ in few pixels (edges of the anti-aliasing).
  int differing = 0, inked = 0;
  const QRect both(0, 0, std::max(a.width(), b.width()), std::max(a.height(), b.height()));
  for (int y = 0; y < both.height(); ++y) {
    for (int x = 0; x < both.width(); ++x) {
      const QPoint pa = a.topLeft() + QPoint(x, y), pb = b.topLeft() + QPoint(x, y);
      const bool ia = printed.rect().contains(pa) && qGray(printed.pixel(pa)) < 128;
      const bool ib = drawn.rect().contains(pb) && qGray(drawn.pixel(pb)) < 128;
      inked += ia || ib;
      differing += ia != ib;
    }
  }
  ASSERT_GT(inked, 1000);
  EXPECT_LT(double(differing) / inked, 0.06) << differing << " of " << inked << " inked pixels differ";
}

// The width of each word in the PDF is HarfBuzz's advance sum. The Open Sans of the font set has
// no kerning pairs for these letters (its GPOS table positions marks only), so there the sum is
// the plain one; Roboto and Lato kern them, and there the line is narrower than without kerning.
TEST(Kerning, AvatarWaveIsAsWideAsHarfBuzzsAdvances) {
  const double size = 20;
  for (const char* family : {"Open Sans", "Roboto", "Lato"}) {
    const engine::pdf::FontFace face{family, 400, false};
    REQUIRE_FONT_FILE(engine::pdf::fontFaceFileName(face));
    const std::string file = FONT_DIR + engine::pdf::fontFaceFileName(face);
    Checked c(buildTextPage({textElement("AVATAR Wave", family, 0, 100, size)}));
    const auto font = engine::pdf::loadFontFace(face);
    ASSERT_TRUE(font.ok());
    const double unit = size / font.value()->unitsPerEm();
    const Shaped kerned = hbShape(file, "AVATAR Wave");
    const Shaped plain = hbShape(file, "AVATAR Wave", "-kern");
    ASSERT_EQ(kerned.advances.size(), 11u) << family;
    double avatar = 0, avatarPlain = 0, wave = 0;
    for (int i = 0; i < 6; ++i) avatar += kerned.advances[std::size_t(i)] * unit;
    for (int i = 0; i < 6; ++i) avatarPlain += plain.advances[std::size_t(i)] * unit;
    for (int i = 7; i < 11; ++i) wave += kerned.advances[std::size_t(i)] * unit;
    if (std::string(family) != "Open Sans") ASSERT_GT(avatarPlain - avatar, 1.0) << family << " kerns AVATAR";
    std::map<std::string, Word> words;
    for (const Word& w : pdfWords(c.pdf, &c.problems)) words[w.text] = w;
    ASSERT_TRUE(words.count("AVATAR") && words.count("Wave")) << family;
    EXPECT_NEAR(words["AVATAR"].xMax - words["AVATAR"].xMin, avatar, 0.02) << family;
    EXPECT_NEAR(words["Wave"].xMax - words["Wave"].xMin, wave, 0.02) << family;
    if (avatarPlain - avatar > 1.0) {
      EXPECT_NE(qpdfContentStream(c.pdf).find("] TJ"), std::string::npos) << "adjustments as TJ numbers";
    }
  }
}

bool arabic(const std::string& utf8) {
  const QString s = QString::fromStdString(utf8);
  return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

TEST(Bidi, MixedLinesAreOrderedByTheBidirectionalAlgorithm) {
  REQUIRE_FONT_FILE("Noto-Sans-Arabic-400-normal.ttf");
  WarningCapture warnings;
  Checked c(buildTextPage({textElement("Tel. +1 555 0100 هاتف", "Helvetica", 0, 150, 14),
                           textElement("مرحبا World 2026", "Helvetica", 0, 120, 14)}));
  // Words by line (poppler's top edge differs between the Latin and the Arabic face).
  std::map<std::string, Word> latin;
  double arabicLeft[2] = {1e9, 1e9};
  const double secondLine = PAGE_HEIGHT_PT - (MARGIN_MM + 135) * WRITER_PT_PER_MM;
  for (const Word& w : pdfWords(c.pdf, &c.problems)) {
    if (arabic(w.text)) arabicLeft[w.yMax > secondLine] = std::min(arabicLeft[w.yMax > secondLine], w.xMin);
    else latin[w.text] = w;
  }
  ASSERT_TRUE(latin.count("0100") && latin.count("Tel.") && latin.count("World") && latin.count("2026"));
  // A left-to-right line: the Arabic word follows the number, on its right.
  EXPECT_GT(arabicLeft[0], latin["0100"].xMax);
  EXPECT_NEAR(latin["Tel."].xMin, MARGIN_MM * WRITER_PT_PER_MM, 0.5) << "the line starts at the position";
  // A right-to-left line (its first strong letter is Arabic): the Arabic word stands rightmost,
  // "World 2026" keeps its own order on its left, and the position stays the left edge.
  EXPECT_LT(latin["World"].xMax, latin["2026"].xMin);
  EXPECT_GT(arabicLeft[1], latin["2026"].xMax);
  EXPECT_NEAR(latin["World"].xMin, MARGIN_MM * WRITER_PT_PER_MM, 0.5);
  // Alone on its page, a left-to-right line reads back as typed. (pdftotext takes the page's
  // direction from a count of its letters: with more Latin than Arabic ones it reads left to right.)
  Checked alone(buildTextPage({textElement("Telephone +1 555 0100 هاتف", "Helvetica", 0, 150, 14)}));
  EXPECT_EQ(comparable(readingText(alone.pdf, &alone.problems)), "Telephone +1 555 0100 هاتف");
}

TEST(Unprintable, CharactersNoFontHasAreNamed) {
  auto missing = engine::pdf::unprintableCharacters("Open Sans", "a\U0000E000b\U0010FFFF\U0000E000");
  ASSERT_TRUE(missing.ok()) << missing.error();
  EXPECT_EQ(engine::pdf::unprintableWarning("Open Sans", *missing),
            "2 characters cannot be printed in Open Sans: U+E000, U+10FFFF");
  missing = engine::pdf::unprintableCharacters("TimesRoman", "x\U0000F8FF");
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(engine::pdf::unprintableWarning(engine::pdf::fontLabelFor("TimesRoman"), *missing),
            "1 character cannot be printed in Times Roman: U+F8FF");
  std::string many;
  for (char32_t ch = 0xE000; ch < 0xE00C; ++ch) many += QString::fromUcs4(&ch, 1).toStdString();
  missing = engine::pdf::unprintableCharacters("Lora", many);
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ(engine::pdf::unprintableWarning("Lora", *missing),
            "12 characters cannot be printed in Lora: U+E000, U+E001, U+E002, U+E003, U+E004, U+E005, U+E006, "
            "U+E007, U+E008, U+E009, …");
  // What the chain has is printable, whatever the element's own font lacks.
  missing = engine::pdf::unprintableCharacters("Helvetica", "Zażółć Привет مرحبا 日本 😀 \u200D\uFE0F");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty()) << engine::pdf::codePointList(*missing);
  // The page leaves them out and shows the rest.
  Checked c(buildTextPage({textElement("a\U0000E000b", "Open Sans", 0, 100)}));
  EXPECT_EQ(comparable(readingText(c.pdf, &c.problems)), "ab");
}

TEST(Limits, TenThousandCharactersInEveryScriptBuild) {
  WarningCapture warnings;
  for (const auto& [language, sentence] : SENTENCES) {
    std::string text;
    while (QString::fromStdString(text).size() < 10000 - 60) text += sentence + " ";
    Checked c(buildTextPage({textElement(text, "Open Sans", 0, 100, 8)}));
    EXPECT_LT(c.pdf.size(), 400u * 1024) << language;
  }
}

}  // namespace
}  // namespace linewright::testing
