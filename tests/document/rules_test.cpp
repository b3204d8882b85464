// The value rules: clamps, QR capacity, text cleaning, file signatures, file paths, scripts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "document/file_checks.h"
#include "document/font_catalogue.h"
#include "document/number_text.h"
#include "document/payload_conversion.h"
#include "document/script_detection.h"
#include "src/core/scripts.h"
#include "document/text_rules.h"
#include "document/validation.h"
#include "src/qr/qr_encoder.h"

using namespace linewright::document;

namespace {
// A quiet NaN and infinity drive the fallback and clamping paths below.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
}  // namespace

// Each case calls the rule once and compares the result. Font size falls back to 8 on NaN and is
// held to 72 above the range; with a 12..120 range, 5 becomes 12. Opacity maps NaN to 0. clamp
// sends NaN to min and holds infinities to the bounds. validateAndClamp uses a fallback for NaN
// when one is given, and min otherwise.
TEST(NumericRules, ClampsWithFallbacks) {
  struct Case {
    const char* what;
    double got;
    double want;
  };
  const Case cases[] = {
      {"font size NaN", validateFontSize(NaN), 8},
      {"font size 100", validateFontSize(100), 72},
      {"font size 5 in 12..120", validateFontSize(5, 12, 120), 12},
      {"font size inside", validateFontSize(30), 30},
      {"opacity NaN", validateOpacity(NaN), 0},
      {"opacity 1.5", validateOpacity(1.5), 1},
      {"opacity -0.2", validateOpacity(-0.2), 0},
      {"clamp NaN gives min", clamp(NaN, 3, 9), 3},
      {"clamp +inf", clamp(INF, 3, 9), 9},
      {"clamp -inf", clamp(-INF, 3, 9), 3},
      {"fallback used for NaN", validateAndClamp(NaN, 0, 10, 7.0), 7},
      {"no fallback: min", validateAndClamp(NaN, 2, 10), 2},
      {"position beyond", validatePosition(500, 0, 170), 170},
      {"position NaN", validatePosition(NaN, 0, 170), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // A range whose min exceeds max throws std::range_error; the try block then checks its message
  // text.
  EXPECT_THROW(clamp(1, 5, 4), std::range_error);
  try {
    clamp(1, 5, 4);
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "min must be <= max");
  }
}

TEST(NumericRules, LogoSizeRatio) {
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(0.35, 0.2, QrLevel::H), 0.35);
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(0.35, 0.2, QrLevel::M), 0.3);
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(0.35), 0.3);  // level defaults to "M"
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(0.5, 0.2, QrLevel::H), 0.4);
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(0.01), 0.1);
  EXPECT_DOUBLE_EQ(*validateLogoSizeRatio(NaN), 0.2);
  EXPECT_FALSE(validateLogoSizeRatio(std::nullopt).has_value());
}

// With no page size the bounds are A4 ones, 210 by 297 mm. Margins of 20, 20, 120, 120 leave 210 -
// 240, held to 0, for x, and 297 - 40 = 257 for y. Equal 20 mm margins give 210 - 40 = 170 across.
TEST(NumericRules, PositionBoundsCollapseWhenMarginsMeet) {
  const auto wide = positionBounds(Margins{20, 20, 120, 120});
  EXPECT_EQ(wide.maxX, 0);
  EXPECT_EQ(wide.maxY, 257);
  // With maxX at 0 the only allowed x is 0, so 35 is pulled back to it.
  EXPECT_EQ(validatePosition(Position{35, 10}, wide).x, 0);
  const auto normal = positionBounds(Margins{20, 20, 20, 20});
  EXPECT_EQ(normal.maxX, 170);
  EXPECT_EQ(normal.maxY, 257);
  // Margins beyond the page are held to it first; negative margins count as 0.
  const auto odd = positionBounds(Margins{-10, 400, -5, 0});
  // The bottom margin of 400 is held to 297, leaving no height, while margins of -5 and 0 leave
  // the full 210 mm across.
  EXPECT_EQ(odd.maxX, 210);
  EXPECT_EQ(odd.maxY, 0);
}

// These per-level figures are the capacities shown to the person; the next test shows that longer
// data can still be valid.
TEST(QRRules, CapacityByLevelInUtf16Units) {
  EXPECT_EQ(getQRCodeMaxLength(QrLevel::L), 2953u);
  EXPECT_EQ(getQRCodeMaxLength(QrLevel::M), 2331u);
  EXPECT_EQ(getQRCodeMaxLength(QrLevel::Q), 1663u);
  EXPECT_EQ(getQRCodeMaxLength(QrLevel::H), 1273u);
}

// Builds `times` copies of `piece`, used to make texts of a given number of multibyte characters.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// "Too long" is the engine encoder's answer for the UTF-8 bytes, never a count of characters
// against a fixed table: the editor accepts exactly what generate_qr_code can encode. The
// message keeps its character counts, the second being the longest part of the text that fits.
TEST(QRRules, TooLongIsDecidedByTheEncoder) {
  const std::string cyrillic = "\xD0\xB4";     // д: one UTF-16 unit, two bytes
  const std::string accent = "\xC3\xA9";       // é: one unit, two bytes
  const std::string emoji = "\xF0\x9F\x98\x80";  // two units, four bytes
  struct Case {
    const char* what;
    std::string data;
    const char* level;
    bool valid;
    std::size_t maxLength;  // the capacity shown when valid, the fitting prefix when not
  };
  // Worked limits: 1476 two-byte letters are 2952 bytes, within L, while 1477 would be 2954. 636
  // accented letters are 1272 bytes, fitting H at 1273, and 637 are not. 318 emoji are 1272 bytes,
  // so a 319th leaves a prefix of 636 UTF-16 units. Digits and upper-case letters use denser
  // modes, so 7089 digits fit L although the shown capacity is 2953.
  const Case cases[] = {
      {"letters at the H capacity", std::string(1273, 'a'), "H", true, 1273},
      {"one letter more", std::string(1274, 'a'), "H", false, 1273},
      {"2000 Cyrillic letters are 4000 bytes at L", repeated(cyrillic, 2000), "L", false, 1476},
      {"1476 Cyrillic letters fit at L", repeated(cyrillic, 1476), "L", true, 2953},
      {"accented letters count their bytes", repeated(accent, 637), "H", false, 636},
      {"318 emoji (1272 bytes) fit at H", repeated(emoji, 318), "H", true, 1273},
      {"an emoji is never split", repeated(emoji, 318) + emoji, "H", false, 636},
      {"5000 digits fit at L", std::string(5000, '7'), "L", true, 2953},
      {"7089 digits fill version 40 at L", std::string(7089, '7'), "L", true, 2953},
      {"7090 digits do not", std::string(7090, '7'), "L", false, 7089},
      {"upper-case letters use the alphanumeric mode", std::string(4296, 'Z'), "L", true, 2953},
      {"digits after a word", "Invoice " + std::string(3400, '9'), "M", true, 2331},
      {"empty data is not too long", "", "M", true, 2331},
  };
  for (const auto& c : cases) {
    // Every level name in the table is one qrLevelFromName accepts, so the result is dereferenced
    // directly.
    const QrLevel qrLevel = *linewright::engine::qrLevelFromName(c.level);
    const auto check = validateQRCodeDataLength(c.data, qrLevel);
    EXPECT_EQ(check.ok(), c.valid) << c.what;
    // When valid, the expected figure is the level's shown capacity. When not, it is the longest
    // prefix that fits, counted in UTF-16 units.
    const std::size_t maxLength = c.valid ? getQRCodeMaxLength(qrLevel) : fittingQRCodeDataLength(c.data, qrLevel);
    EXPECT_EQ(maxLength, c.maxLength) << c.what;
    if (c.valid) {
      EXPECT_TRUE(check.error().empty()) << c.what;
    } else {
      // The first count is the text's UTF-16 length: 1274 letters against 1273 at H, or 638 units
      // for 319 emoji against 636.
      EXPECT_EQ(check.error(), "QR code data length (" + std::to_string(utf16Length(c.data)) +
                                 ") exceeds maximum allowed length (" + std::to_string(c.maxLength) +
                                 " characters) for error correction level " + c.level)
          << c.what;
    }
    const std::string_view level = c.level;
    // The engine's own level enum is chosen from the same name, with H as the last branch.
    const auto engineLevel = level == "L"   ? linewright::engine::QrLevel::L
                             : level == "M" ? linewright::engine::QrLevel::M
                             : level == "Q" ? linewright::engine::QrLevel::Q
                                            : linewright::engine::QrLevel::H;
    // Empty data is skipped here, so the encoder is only asked about texts with content.
    if (!c.data.empty()) {
      // The encoder agrees, and the text cut to the prefix length always encodes.
      EXPECT_EQ(linewright::engine::encodeQrSymbol(c.data, engineLevel).ok(), c.valid) << c.what;
      // For valid cases the cut uses the shown capacity, so 5000 digits are cut to 2953 and must
      // still encode.
      const std::string_view cut = utf16Prefix(c.data, maxLength);
      EXPECT_TRUE(linewright::engine::encodeQrSymbol(cut, engineLevel).ok()) << c.what;
    }
  }
}

// Only "b" is reported: 1700 exceeds the 1663 of level Q, while 2000 fits the 2953 of L and 100
// fits any level. The issue carries the id, the text's length, the level's capacity and the level.
TEST(QRRules, LengthsOfAllCodesReportOffenders) {
  std::vector<QRCodeElement> codes(3);
  codes[0].id = "a";
  codes[0].options.data = std::string(100, 'x');
  codes[1].id = "b";
  codes[1].options.data = std::string(1700, 'x');
  codes[1].options.error_correction = QrLevel::Q;
  codes[2].id = "c";
  codes[2].options.data = std::string(2000, 'x');
  codes[2].options.error_correction = QrLevel::L;
  const auto check = validateQRCodeLengths(codes);
  ASSERT_TRUE(check.hasIssues);
  ASSERT_EQ(check.issues.size(), 1u);
  EXPECT_EQ(check.issues[0].id, "b");
  EXPECT_EQ(check.issues[0].length, 1700u);
  EXPECT_EQ(check.issues[0].maxLength, 1663u);
  EXPECT_EQ(check.issues[0].level, QrLevel::Q);
}

// Tab, CR and LF are kept, and other C0 controls are removed and counted. Names appear once each,
// in order of first appearance. Three distinct names are all listed, while four show two and "and
// 2 more". DEL (0x7f) is not removed.
TEST(TextRule, MessagesWithCountsAndNames) {
  struct Case {
    std::string input;
    std::string text;
    std::string message;
  };
  const std::string NUL(1, '\0');
  const Case cases[] = {
      {"plain\ttext\r\nkept", "plain\ttext\r\nkept", ""},
      {"a" + NUL + "b" + NUL + "c\x1b", "abc",
       "3 control character(s) removed (NULL, ESC (Escape)) for PDF compatibility."},
      {"x\x07\x0b\x0c\x1a", "x", "4 control character(s) removed (BEL (Bell), VT (Vertical Tab), and 2 more) for PDF compatibility."},
      {NUL + "\x07\x07", "", "3 control character(s) removed (NULL, BEL (Bell)) for PDF compatibility."},
      {"one\x08", "one", "Control character removed (BS (Backspace)) for PDF compatibility."},
      {"\x1f\x1f", "", "2 control character(s) removed (US (Unit Separator)) for PDF compatibility."},
      {"\x01\x02\x03", "", "3 control character(s) removed (SOH (Start of Heading), STX (Start of Text), ETX (End of Text)) for PDF compatibility."},
      {"DEL \x7f stays", "DEL \x7f stays", ""},
  };
  for (const auto& c : cases) {
    const auto r = sanitizeTextElementText(c.input);
    EXPECT_EQ(r.text, c.text) << c.message;
    // englishText renders the message from its key and parameters, so the cases check the wording
    // a person would see.
    EXPECT_EQ(englishText(r.message), c.message);
  }
  const auto one = sanitizeTextElementText("a\x1b");
  EXPECT_EQ(one.message.key, "validation.controlCharacterRemoved");
  // One removal uses a singular key; two or more use the plural key with the count as its first
  // parameter.
  const auto many = sanitizeTextElementText("a\x1b\x1b");
  EXPECT_EQ(many.message.key, "validation.controlCharactersRemoved");
  EXPECT_EQ(many.message.params.at(0), (std::pair<std::string, std::string>{"count", "2"}));
}

// Text is held to 10000 UTF-16 units. 12000 letters are cut to 10000 with the truncation message,
// and exactly 10000 gives no message.
TEST(TextRule, TruncatesLongTextWithoutSplittingCharacters) {
  const auto r = sanitizeTextElementText(std::string(12000, 'q'));
  EXPECT_EQ(r.text, std::string(10000, 'q'));
  EXPECT_EQ(r.message.key, "validation.textExceedsMaxLength");
  EXPECT_EQ(englishText(r.message), "Text exceeds maximum length of 10000 characters. Truncated.");
  EXPECT_TRUE(sanitizeTextElementText(std::string(10000, 'q')).message.key.empty());

  // 9999 letters then an emoji (two units) crossing the limit: the emoji goes as a whole.
  const auto pair = sanitizeTextElementText(std::string(9999, 'q') + "\xF0\x9F\x98\x80" + "tail");
  // The emoji would take units 10000 and 10001, so it is dropped whole along with the tail,
  // leaving 9999 letters.
  EXPECT_EQ(pair.text, std::string(9999, 'q'));
  // A cut text is cleaned as well.
  const auto dirty = sanitizeTextElementText("\x07" + std::string(10005, 'q'));
  // The cut keeps 10000 units, the BEL and 9999 letters; removing the BEL leaves 9999, and the
  // truncation key is the one reported.
  EXPECT_EQ(dirty.text, std::string(9999, 'q'));
  EXPECT_EQ(dirty.message.key, "validation.textExceedsMaxLength");
}

// PNG is matched by its eight-byte signature and JPEG by its opening bytes. A declared PNG or JPEG
// type must match the bytes, and "image/jpg" counts as JPEG. Any other declared type is accepted
// when the bytes are PNG or JPEG. Bytes matching neither, such as GIF, a two-byte start or a
// seven-byte PNG signature, are refused; with a declared PNG type, the PNG message is used.
TEST(FileSignature, DeclaredTypeAndBytes) {
  const std::vector<std::uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
  const std::vector<std::uint8_t> jpeg{255, 216, 255, 224, 0, 16, 74, 70};
  const std::vector<std::uint8_t> gif{'G', 'I', 'F', '8', '9', 'a', 0, 0};
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* declared;
    bool valid;
    const char* detected;
    const char* error;
  };
  const Case cases[] = {
      {jpeg, "image/png", false, "image/jpeg",
       "File signature does not match PNG MIME type. File may be corrupted or not a PNG image."},
      {png, "image/jpeg", false, "image/png",
       "File signature does not match JPEG MIME type. File may be corrupted or not a JPEG image."},
      {png, "image/jpg", false, "image/png",
       "File signature does not match JPEG MIME type. File may be corrupted or not a JPEG image."},
      {gif, "image/gif", false, nullptr,
       "File signature does not match PNG or JPEG format. Please select a valid image file."},
      {jpeg, "image/gif", true, "image/jpeg", ""},
      {png, "image/png", true, "image/png", ""},
      {{255, 216}, "", false, nullptr,
       "File signature does not match PNG or JPEG format. Please select a valid image file."},
      {{137, 80, 78, 71, 13, 10, 26}, "image/png", false, nullptr,
       "File signature does not match PNG MIME type. File may be corrupted or not a PNG image."},
  };
  for (const auto& c : cases) {
    const auto r = validateFileSignature(c.bytes, c.declared);
    EXPECT_EQ(r.ok(), c.valid) << c.error;
    EXPECT_EQ(r.error(), c.error);
    // detectedImageType gives nothing when no signature matches, shown here as an empty string.
    EXPECT_EQ(detectedImageType(c.bytes).value_or(""), c.detected ? c.detected : "");
  }
}

// Accepted: POSIX, drive-letter and UNC paths. Refused: empty paths, the extended and device
// prefixes, backslashes outside a Windows form, ".." segments, encoded "%2e%2e" or "%2f" in either
// case, reserved characters (with the Windows wording on drive paths), control characters, and
// paths over 4096 characters. Other percent sequences are not decoded, so "%0A", "%3A" and a lone
// "%" pass.
TEST(FilePath, TheNineChecks) {
  const std::string portability =
      "File path contains illegal characters. This app restricts some characters to keep files portable across "
      "Windows/macOS/Linux. The following characters are not allowed: < > : \" | ? *";
  const std::string windows =
      "File path contains illegal characters. Windows does not allow some characters in file paths. The following "
      "characters are not allowed: < > : \" | ? *";
  const std::string traversal = "Directory traversal detected. Path contains invalid characters.";
  struct Case {
    std::string path;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"/Users/a/Documents/template.pdf", ""},
      {"C:\\Users\\a\\template.pdf", ""},
      {"c:/Users/a/template.json", ""},
      {"\\\\server\\share\\t.json", ""},
      {"/Users/a/caf%C3%A9.json", ""},
      {"/Users/a/100%.json", ""},  // not decodable: checked as typed
      {"", "File path is required"},
      {"\\\\?\\C:\\very\\long.json",
       "Windows extended/device paths (e.g., \\\\?\\C:\\...) are not supported. Please choose a shorter/standard path."},
      {"\\\\.\\COM1", "Windows extended/device paths (e.g., \\\\?\\C:\\...) are not supported. Please choose a shorter/standard path."},
      {"folder\\file.json", portability},
      {"/Users/a/../b.json", traversal},
      {"C:\\a\\..\\b.json", traversal},
      {"/Users/a/%2e%2e/b.json", traversal},  // the encoded form is refused as it stands
      {"/Users/a/My:File.pdf", portability},
      {"/Users/a/what?.json", portability},
      {"C:\\Users\\a\\b|c.json", windows},
      {"C:\\Users\\a:b.json", windows},
      {"/Users/a/b%0Ac.json", ""},  // a native name: "%0A" is three characters, not a line break
      {"/Users/a/b%3Ac.json", ""},
      {"/Users/a\tb.json", "File path contains illegal characters (control characters are not supported)."},
      {"/Users/a%2fb.json", traversal},
      {"/Users/a%2Fb%ZZ.json", traversal},  // undecodable, raw form still holds %2F
      {"/" + std::string(4096, 'a'), "File path is invalid (empty or too long)"},
      {"/" + std::string(4095, 'a'), ""},
  };
  for (const auto& c : cases) {
    const auto r = validateFilePath(c.path);
    // The path is cut to 80 characters in the failure output because two cases are over 4000
    // characters long.
    EXPECT_EQ(r.ok(), c.error.empty()) << c.path.substr(0, 80);
    EXPECT_EQ(r.error(), c.error) << c.path.substr(0, 80);
  }
}

// A typed path (the command line) is resolved by name before the rule: ".." climbs as a person
// means it; everything else of the rule stays, the encoded traversal forms included.
TEST(FilePath, TypedPathsResolveDotDotFirst) {
  // Here a literal ".." is resolved rather than refused, even when it climbs to the root. The
  // encoded "%2e%2e" and "%2f" forms are still refused, even with a ".." after them. Reserved
  // characters and empty paths keep the same messages.
  const std::string traversal = "Directory traversal detected. Path contains invalid characters.";
  struct Case {
    std::string path;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {"../letters/a.json", ""},
      {"letters/../a.json", ""},
      {"/Users/a/../b.json", ""},
      {"../../../../../../../../etc/passwd.json", ""},  // a person may name any file they can reach anyway
      {"a/%2e%2e/b.json", traversal},
      {"a/%2e%2e/../b.json", traversal},  // not hidden by the ".." after it
      {"a/.%2E/../b.json", ""},  // ".%2E" is a folder's name as it stands
      {"../a%2fb.json", traversal},
      {"../a|b.json", "File path contains illegal characters. This app restricts some characters to keep files "
                      "portable across Windows/macOS/Linux. The following characters are not allowed: < > : \" | ? *"},
      {"", "File path is required"},
  };
  for (const auto& c : cases) {
    const auto r = validateTypedFilePath(c.path);
    EXPECT_EQ(r.ok(), c.error.empty()) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  // The dialog's rule is unchanged.
  EXPECT_EQ(validateFilePath("../letters/a.json").error(), traversal);
}

TEST(Scripts, DetectionAndWarningOrder) {
  using linewright::engine::detectScripts;
  // detectScripts sets one flag per script and any() reports whether any flag is set. Hangul
  // counts as CJK, as does U+20000. Latin letters with diacritics set no flag.
  const auto cyr = detectScripts("Привет");
  EXPECT_TRUE(cyr.cyrillic);
  EXPECT_FALSE(cyr.cjk);
  EXPECT_TRUE(cyr.any());
  EXPECT_TRUE(detectScripts("مرحبا").arabic);
  EXPECT_TRUE(detectScripts("한국어").cjk);
  EXPECT_TRUE(detectScripts("\xF0\xA0\x80\x80").cjk);  // U+20000
  EXPECT_FALSE(detectScripts("Grüße, naïve café").any());

  ExportTemplate t;
  TextElement text;
  text.text = "Здравствуйте";
  t.textElements.push_back(text);
  QRCodeElement qr;
  qr.options.data = "こんにちは";
  t.qrCodeElements.push_back(qr);
  t.watermark = Watermark{"مرحبا", 48, {128, 128, 128}, 0.3, 45};  // not scanned
  // Warnings come from text elements and QR data, so the watermark's Arabic adds none. The CJK
  // warning comes before the Cyrillic one, although the Cyrillic text element comes first in the
  // template.
  const auto warnings = validateFontRequirements(t);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0],
            "Chinese, Japanese, or Korean characters detected. Built-in PDF fonts may not render these correctly. "
            "Consider implementing custom font embedding for proper CJK support.");
  EXPECT_EQ(warnings[1],
            "Cyrillic characters detected. Built-in PDF fonts may not render these correctly. Consider implementing "
            "custom font embedding for proper Cyrillic support.");
}

TEST(Numbers, WrittenAsAPersonWould) {
  const std::pair<double, const char*> cases[] = {
      {10, "10"},         {10.5, "10.5"},    {-5, "-5"},           {0.1, "0.1"},         {150, "150"},
      {1e21, "1e+21"},    {1e-7, "1e-7"},    {0.000001, "0.000001"}, {123456789012, "123456789012"},
      {255.5, "255.5"},   {-0.0, "0"},       {1.5e300, "1.5e+300"}, {0.30000000000000004, "0.30000000000000004"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text);
}

TEST(Fonts, CatalogueOrderAndSize) {
  // The 57 fonts are the 14 built-in ones plus the 43 custom ones, and a name outside the
  // catalogue is not available.
  EXPECT_EQ(AVAILABLE_FONTS().size(), 57u);
  EXPECT_EQ(BUILTIN_FONTS().size(), 14u);
  EXPECT_EQ(CUSTOM_FONTS().size(), 43u);
  EXPECT_EQ(AVAILABLE_FONTS()[1].label, "Helvetica Bold");
  EXPECT_EQ(CUSTOM_FONTS()[0].value, "Inter");
  EXPECT_EQ(CUSTOM_FONTS()[42].value, "Source Code Pro");
  EXPECT_TRUE(isAvailableFont("Plus Jakarta Sans"));
  EXPECT_FALSE(isAvailableFont("Comic Sans"));
}
