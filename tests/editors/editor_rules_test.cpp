// The editors' plain rules: contrast, hex colours, preset links, QR data and logo rules, logo
// downscaling, image file checks, number entries and the scan verdict's wording.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>

#include "document/validation.h"
#include "ui/editors/color_rules.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/preset_links.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/scan_verdict.h"
#include "ui/i18n/link_settings.h"

using namespace linewright::ui;
namespace doc = linewright::document;
using linewright::document::convertElementOptionsToQROptions;
using linewright::document::defaultEditorQROptions;
using linewright::engine::qrLevelFromName;

namespace {

// Writes the image through a QBuffer into a QByteArray, so each test gets the bytes a file of that
// format would hold without touching the disk.
QByteArray encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Builds a two-colour picture, blue with a yellow top-left quarter, and returns it encoded; for
// example picture(9000, 3000, "PNG") has a yellow block of 4500 by 1500 pixels, which gives the
// encoders real content to resample.
QByteArray picture(int w, int h, const char* format) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(30, 90, 160));
  QPainter p(&image);
  p.fillRect(QRect(0, 0, w / 2, h / 2), QColor(240, 200, 40));
  // The painter is ended before encoding so every fill is in the image that gets saved.
  p.end();
  return encode(image, format);
}

// Reads only the header through QImageReader to get the size and, when asked, the format name Qt
// detected (lower case, such as "jpeg"); the buffer is declared first so it outlives the reader
// that reads from it.
QSize sizeOf(const QByteArray& bytes, QByteArray* format = nullptr) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (format) *format = reader.format();
  return reader.size();
}

}  // namespace

// ---- contrast ---------------------------------------------------------------------------------

TEST(Contrast, RatiosLevelsAndNotesAgainstWhite) {
  // One row per grey or colour: the expected ratio against white, the level name and the exact
  // warning text, where nullptr means no warning is expected.
  struct Case {
    Rgb color;
    double ratio;
    const char* level;
    const char* note;  // nullptr: none
  };
  // The rows straddle the thresholds: 118 grey gives 4.54 and passes AA, while 119 gives 4.48 and
  // fails, so the AA line is 4.5; 89 grey lands on 7.00 for AAA. Black against white is (1 + 0.05)
  // / (0 + 0.05) = 21.
  const Case cases[] = {
      {{255, 255, 0}, 1.07, "Fail", "Low contrast (1.07:1). WCAG AA requires at least 4.5:1 for normal text."},
      {{0, 0, 0}, 21.0, "AAA", nullptr},
      {{89, 89, 89}, 7.00, "AAA", nullptr},
      {{118, 118, 118}, 4.54, "AA",
       "Contrast meets WCAG AA (4.54:1) but not AAA. Consider improving for better accessibility."},
      {{119, 119, 119}, 4.48, "Fail", "Low contrast (4.48:1). WCAG AA requires at least 4.5:1 for normal text."},
  };
  for (const Case& c : cases) {
    const double ratio = getContrastRatio(c.color, {255, 255, 255});
    // The tolerance matches the two decimals the rows and the warning texts use.
    EXPECT_NEAR(ratio, c.ratio, 0.005) << c.color[0];
    EXPECT_EQ(getContrastLevel(ratio), c.level) << c.color[0];
    const auto note = getContrastWarning(ratio);
    // A row without a note requires getContrastWarning to return an empty optional, not an empty
    // string.
    if (c.note) {
      ASSERT_TRUE(note.has_value()) << c.color[0];
      EXPECT_EQ(*note, c.note);
    } else {
      EXPECT_FALSE(note.has_value()) << c.color[0];
    }
  }
}

TEST(Contrast, LuminanceAndLargeTextThresholds) {
  EXPECT_DOUBLE_EQ(getRelativeLuminance({0, 0, 0}), 0.0);
  EXPECT_NEAR(getRelativeLuminance({255, 255, 255}), 1.0, 1e-12);
  // The linear part of the curve: 10/255 is below 0.03928.
  EXPECT_NEAR(getRelativeLuminance({10, 10, 10}), 10 / 255.0 / 12.92, 1e-12);
  // With the large-text flag the levels shift down: 4.5 already counts as AAA and 3.0 as AA, so
  // 2.99 fails.
  EXPECT_EQ(getContrastLevel(4.5, true), "AAA");
  EXPECT_EQ(getContrastLevel(3.0, true), "AA");
  EXPECT_EQ(getContrastLevel(2.99, true), "Fail");
  // The ratio in the message is always printed with two decimals, here 2.5 as "2.50".
  EXPECT_EQ(*getContrastWarning(2.5, true), "Low contrast (2.50:1). WCAG AA requires at least 3:1 for large text.");
  // The ratio must not depend on which colour is passed first.
  EXPECT_NEAR(getContrastRatio({0, 0, 0}, {255, 255, 255}), getContrastRatio({255, 255, 255}, {0, 0, 0}), 1e-12);
}

TEST(HexColours, ReadingAndWriting) {
  // Each text is tried both with hexToRgb and with the hex field's stricter rule; nullopt in a
  // column means that reader must reject it.
  struct Case {
    const char* text;
    std::optional<Rgb> any;    // hexToRgb
    std::optional<Rgb> field;  // the hex field's six-digit rule
  };
  // hexToRgb takes three or six digits, with or without one leading hash and with surrounding
  // spaces; short forms double each digit, so "abc" reads as aa bb cc, which is 170, 187 and 204.
  // The field accepts only exactly six digits.
  const Case cases[] = {
      {"#DC143C", Rgb{220, 20, 60}, Rgb{220, 20, 60}},
      {"dc143c", Rgb{220, 20, 60}, Rgb{220, 20, 60}},
      {"  #ffffff ", Rgb{255, 255, 255}, std::nullopt},  // the field is not trimmed by this rule
      {"#abc", Rgb{170, 187, 204}, std::nullopt},
      {"abc", Rgb{170, 187, 204}, std::nullopt},
      {"#12345", std::nullopt, std::nullopt},
      {"#gggggg", std::nullopt, std::nullopt},
      {"##123456", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto any = hexToRgb(c.text);
    EXPECT_EQ(any.ok(), c.any.has_value()) << c.text;
    if (any.ok() && c.any) EXPECT_EQ(any.value(), *c.any) << c.text;
    // Every rejected text reports the same message, whatever made it wrong.
    if (!any.ok()) EXPECT_EQ(any.error(), "Invalid hex color format");
    EXPECT_EQ(parseHexField(c.text), c.field) << c.text;
  }
  // Output is lower case with a leading hash.
  EXPECT_EQ(rgbToHex({220, 20, 60}).value(), "#dc143c");
  EXPECT_EQ(rgbToHex({256, 0, 0}).error(), "Invalid color value");
  EXPECT_EQ(rgbToHex({0, -1, 0}).error(), "Invalid color value");
  // toRgb rounds and clamps each channel: 127.6 becomes 128, -3 becomes 0 and 300 becomes 255.
  EXPECT_EQ(toRgb({127.6, -3, 300}), (Rgb{128, 0, 255}));
}

TEST(HexColours, PresetTables) {
  ASSERT_EQ(PRESET_COLORS().size(), 10u);
  ASSERT_EQ(BACKGROUND_COLOR_PRESETS().size(), 8u);
  // Every preset's hex text must parse to its stored RGB triple, so the two columns of each table
  // cannot drift apart.
  for (auto table : {PRESET_COLORS(), BACKGROUND_COLOR_PRESETS()}) {
    for (const NamedColor& c : table) EXPECT_EQ(hexToRgb(c.hex).value(), c.rgb) << c.name;
  }
}

// ---- preset links -----------------------------------------------------------------------------

namespace {
// Echoes the key and its values, so tests see which text and which values were asked for.
QString echo(const QString& key, const LinkTextValues& values) {
  // Stands in for the translator: the key followed by each value as |name=value, so
  // "presetUrls.labels.mainSite" with language Svenska becomes
  // "presetUrls.labels.mainSite|language=Svenska".
  QString out = key;
  for (auto it = values.begin(); it != values.end(); ++it) out += QStringLiteral("|%1=%2").arg(it.key(), it.value());
  return out;
}
// Expected addresses are built from the same base constants the code uses, so the tests check only
// the paths.
QString mainBase() { return QString::fromUtf8(MAIN_SITE_BASE); }
QString libraryBase() { return QString::fromUtf8(LIBRARY_BASE); }
}  // namespace

TEST(PresetLinks, MainSiteAddresses) {
  struct Case {
    const char* language;
    QStringList path;
    QString tail;
  };
  // Path pieces are trimmed, split at slashes, emptied pieces dropped and each part
  // percent-encoded as UTF-8; ' ( ) ! ~ * stay as they are while ? # & = are encoded, so " a / b "
  // and "c d" give /en/a/b/c%20d.
  const Case cases[] = {
      {"en", {}, "/en"},
      {"en", {"//", " "}, "/en"},
      {"en", {" a / b ", "c d"}, "/en/a/b/c%20d"},
      {"en", {"it's (fine)!~*"}, "/en/it's%20(fine)!~*"},
      {"sv", {"undervisning/tidskrifter"}, "/sv/undervisning/tidskrifter"},
      {"es", {"enseñanzas"}, "/es/ense%C3%B1anzas"},
      {"ru", {"учения"}, "/ru/%D1%83%D1%87%D0%B5%D0%BD%D0%B8%D1%8F"},
      {"en", {"a?b#c&d=e"}, "/en/a%3Fb%23c%26d%3De"},
  };
  for (const Case& c : cases) EXPECT_EQ(buildMainSiteURL(c.language, c.path), mainBase() + c.tail) << c.language;
  EXPECT_EQ(buildLibrarySiteURL("fi"), libraryBase() + "/fi");
  // Unlike the main site, the library suffix is appended exactly as given, spaces included.
  EXPECT_EQ(buildLibrarySiteURL("fi", "x y/z"), libraryBase() + "/fi/x y/z");  // the suffix is not encoded
}

TEST(PresetLinks, NineLinksInOrderWithSwedishTwiceForSwedish) {
  const auto sets = getPresetURLSets("sv", echo);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].title, "presetUrls.categories.officialResources");
  const auto& links = sets[0].urls;
  ASSERT_EQ(links.size(), 9u);
  // For Swedish the first two links are the same link with the same label.
  EXPECT_EQ(links[0].url, links[1].url);
  EXPECT_EQ(links[0].label, links[1].label);
  EXPECT_EQ(links[0].label, "presetUrls.labels.mainSite|language=Svenska");
  // The nine link names in the order the set must list them.
  const char* names[] = {"mainSite", "mainSite", "languageChooser", "onlineLibrary", "researchGuide",
                         "teachings", "magazines", "androidApp", "iosApp"};
  for (int i = 0; i < 9; ++i) {
    // The label is checked by prefix because echo appends any values, such as the language name.
    EXPECT_TRUE(links[std::size_t(i)].label.startsWith(QStringLiteral("presetUrls.labels.") + names[i])) << i;
    EXPECT_EQ(links[std::size_t(i)].description, QStringLiteral("presetUrls.descriptions.") + names[i]) << i;
  }
  EXPECT_EQ(links[2].url, QString::fromUtf8(LANGUAGE_CHOOSER_URL));
  EXPECT_EQ(links[3].url, libraryBase() + "/sv");
  EXPECT_TRUE(links[4].url.startsWith(libraryBase() + "/sv/"));
  // The research guide link ends with the library code mapLanguageToLibraryCode gives for the
  // language.
  EXPECT_TRUE(links[4].url.endsWith(mapLanguageToLibraryCode("sv")));
  EXPECT_EQ(links[5].url, buildMainSiteURL("sv", LANGUAGE_SPECIFIC_PATHS("sv").teachings));
  EXPECT_EQ(links[7].url, QString::fromUtf8(ANDROID_APP_URL));
  EXPECT_EQ(links[8].url, QString::fromUtf8(IOS_APP_URL));
}

TEST(PresetLinks, UnknownLanguagesBuildEnglish) {
  const auto german = getPresetURLSets("de", echo)[0].urls;
  // German is a known site language, so its main-site link keeps "/de" and it has its own
  // teachings path.
  EXPECT_EQ(german[1].url, mainBase() + "/de");
  EXPECT_NE(LANGUAGE_SPECIFIC_PATHS("de").teachings, LANGUAGE_SPECIFIC_PATHS("en").teachings);
  // The match is exact: an unknown code, an empty one, upper-case "EN" and the regional "pt-BR"
  // all fall back to English addresses and the English label.
  for (const char* unknown : {"xx", "", "EN", "pt-BR"}) {
    const auto links = getPresetURLSets(unknown, echo)[0].urls;
    EXPECT_EQ(links[1].url, mainBase() + "/en") << unknown;
    EXPECT_EQ(links[1].label, "presetUrls.labels.mainSite|language=English") << unknown;
    EXPECT_EQ(links[6].url, buildMainSiteURL("en", LANGUAGE_SPECIFIC_PATHS("en").magazines)) << unknown;
  }
  EXPECT_EQ(mapLanguageToLibraryCode("xx"), mapLanguageToLibraryCode("en"));
}

// ---- QR data, colours and logo ------------------------------------------------------------------

TEST(QrRules, DataChangeCutsToTheLevelsCapacity) {
  // cut holds the length the data must be cut to, or nullopt when it fits unchanged.
  struct Case {
    std::size_t length;
    const char* level;
    std::optional<std::size_t> cut;
  };
  // The byte capacities these rows expect: 1273 for H, 2953 for L and 1663 for Q; 2000 bytes fit
  // at M.
  const Case cases[] = {{1273, "H", std::nullopt}, {1274, "H", 1273}, {2953, "L", std::nullopt},
                        {2954, "L", 2953},         {2000, "M", std::nullopt}, {1700, "Q", 1663}};
  for (const Case& c : cases) {
    const DataChange dc = applyDataChange(std::string(c.length, 'a'), *qrLevelFromName(c.level));
    EXPECT_EQ(dc.cutTo, c.cut) << c.length << c.level;
    // After a cut the data has exactly the cut length; otherwise it keeps its full length.
    EXPECT_EQ(dc.data.size(), c.cut.value_or(c.length)) << c.length << c.level;
  }
  // What fits is the encoder's answer on the UTF-8 bytes, and the cut never splits a character:
  // 637 four-byte emoji are cut to the 318 that fit in level H's 1273 bytes (636 UTF-16 units).
  std::string emoji;
  // 637 emoji make 2548 bytes; 1273 / 4 is 318.25, so 318 whole characters (1272 bytes) remain,
  // each two UTF-16 units, hence 636.
  for (int i = 0; i < 637; ++i) emoji += "\xF0\x9F\x98\x80";
  const DataChange dc = applyDataChange(emoji, doc::QrLevel::H);
  ASSERT_TRUE(dc.cutTo.has_value());
  EXPECT_EQ(dc.data.size(), 318u * 4);
  EXPECT_EQ(doc::utf16Length(dc.data), 636u);
  // For a 1273-byte limit the warning boundary lies between 1145 and 1146 bytes.
  EXPECT_TRUE(dataApproachingLimit(1146, 1273));
  EXPECT_FALSE(dataApproachingLimit(1145, 1273));
}

TEST(QrRules, SelectorAndEditingLabels) {
  const std::string sixty(60, 'x');
  // The selector label cuts data longer than 50 characters to 50 plus "...", the editing label to
  // 40; empty data falls back to the given name, numbered index + 1 in the selector.
  EXPECT_EQ(qrSelectorLabel(sixty, 0, "QR Code"), std::string(50, 'x') + "...");
  EXPECT_EQ(qrEditingLabel(sixty, "QR Code"), std::string(40, 'x') + "...");
  EXPECT_EQ(qrSelectorLabel("", 1, "QR Code"), "QR Code 2");
  EXPECT_EQ(qrEditingLabel("", "QR Code"), "QR Code");
  // Exactly 50 characters is not cut.
  EXPECT_EQ(qrSelectorLabel(std::string(50, 'y'), 0, "QR Code"), std::string(50, 'y'));
}

// Under a logo the editor advises level Q or H where the code has too little to spare, and the
// ratio warning takes precedence when the logo is large.
TEST(QrRules, LogoAdviceFollowsTheLevelAndTheRatio) {
  struct Row {
    doc::QrLevel level;
    double ratio;
    const char* key;  // "" none
  };
  // At a modest 0.2 logo ratio only levels L and M get the level advice; Q and H get none.
  const Row rows[] = {{doc::QrLevel::L, 0.2, "qrEditor.logoLevelAdvice"},
                      {doc::QrLevel::M, 0.2, "qrEditor.logoLevelAdvice"},
                      {doc::QrLevel::Q, 0.2, ""},
                      {doc::QrLevel::H, 0.2, ""}};
  for (const Row& r : rows) {
    const auto key = logoAdviceKey(r.ratio, r.level);
    EXPECT_EQ(key.value_or(""), r.key) << int(r.level);
  }
  // At 0.35 the advice key is the ratio warning's key for both Q and H.
  EXPECT_EQ(logoAdviceKey(0.35, doc::QrLevel::Q), logoRatioWarningKey(0.35, doc::QrLevel::Q));
  EXPECT_EQ(logoAdviceKey(0.35, doc::QrLevel::H), logoRatioWarningKey(0.35, doc::QrLevel::H));
}

TEST(QrRules, ColourModesBackgroundsAndStoredValues) {
  doc::QROptions o = defaultEditorQROptions();
  o.foregroundColor = {10, 20, 30};
  // Switching to gradient seeds the start from the solid colour and uses a distinct default end
  // colour and a diagonal direction.
  doc::QROptions g = withColorMode(o, doc::ColorMode::Gradient);
  EXPECT_EQ(g.colorMode, doc::ColorMode::Gradient);
  ASSERT_TRUE(g.gradient);
  EXPECT_EQ(g.gradient->startColor, o.foregroundColor);
  EXPECT_EQ(g.gradient->endColor, (doc::Color{0x7c, 0x3a, 0xed})) << "a visible end colour, not the start's";
  EXPECT_EQ(g.gradient->direction, doc::GradientDirection::Diagonal);
  o.foregroundColor = {0x7c, 0x3a, 0xed};
  // When the solid colour already equals that default end, a second end colour is used so the two
  // ends still differ.
  EXPECT_EQ(withColorMode(o, doc::ColorMode::Gradient).gradient->endColor, (doc::Color{0x00, 0x66, 0xcc}));
  o.foregroundColor = {10, 20, 30};
  g.gradient->startColor = {200, 0, 0};
  EXPECT_EQ(withColorMode(g, doc::ColorMode::Gradient).gradient->startColor, (doc::Color{200, 0, 0}));  // active mode: unchanged
  // Switching back to solid takes the gradient's start as the solid colour but keeps the gradient
  // in the options.
  const doc::QROptions s = withColorMode(g, doc::ColorMode::Solid);
  EXPECT_EQ(s.colorMode, doc::ColorMode::Solid);
  EXPECT_EQ(s.foregroundColor, (doc::Color{200, 0, 0}));
  EXPECT_TRUE(s.gradient.has_value());  // kept in the working options, no longer sent
  EXPECT_EQ(shownGradient(s).startColor, s.foregroundColor);

  // Only exact white counts as no background: one step off white gives transparency 0.
  EXPECT_EQ(withBackground(o, {255, 255, 255}).transparency, 100.0);
  EXPECT_EQ(withBackground(o, {255, 255, 254}).transparency, 0.0);
  EXPECT_EQ(storedLevel("Q"), doc::QrLevel::Q);
  // Unknown stored names fall back to level M and square modules.
  EXPECT_EQ(storedLevel("X"), doc::QrLevel::M);
  EXPECT_EQ(storedShape("circles"), doc::ModuleShape::Circle);
  EXPECT_EQ(storedShape("star"), doc::ModuleShape::Square);
  EXPECT_EQ(acceptedQrSize(120), 120.0);
  // Sizes below or above the accepted range and fractional sizes are refused.
  EXPECT_FALSE(acceptedQrSize(40));
  EXPECT_FALSE(acceptedQrSize(120.5));
  EXPECT_FALSE(acceptedQrSize(510));
}

TEST(QrRules, ElementOptionsToEditorOptions) {
  doc::QRCodeOptions c;
  c.shape = doc::ModuleShape::Circle;  // "circles" is read as this where a file is read
  c.background_color = {255, 255, 255};
  // With no explicit transparency, a white background converts to transparency 100 and any other
  // to 0.
  doc::QROptions o = convertElementOptionsToQROptions(c);
  EXPECT_EQ(o.shape, doc::ModuleShape::Circle);
  EXPECT_EQ(o.transparency, 100.0);
  EXPECT_EQ(o.cornerStyle, doc::CornerStyle::Square);
  EXPECT_EQ(o.colorMode, doc::ColorMode::Solid);
  c.background_color = {250, 250, 250};
  c.foreground_gradient = doc::GradientOptions{{1, 2, 3}, {4, 5, 6}, doc::GradientDirection::Vertical};
  o = convertElementOptionsToQROptions(c);
  EXPECT_EQ(o.transparency, 0.0);
  // The presence of a foreground gradient alone selects gradient mode.
  EXPECT_EQ(o.colorMode, doc::ColorMode::Gradient);
  EXPECT_EQ(o.gradient->direction, doc::GradientDirection::Vertical);
  c.transparency = 40;
  c.corner_style = doc::CornerStyle::Diamond;
  // An explicit transparency overrides the one derived from the background colour.
  o = convertElementOptionsToQROptions(c);
  EXPECT_EQ(o.transparency, 40.0);
  EXPECT_EQ(o.cornerStyle, doc::CornerStyle::Diamond);
  // With no element the working options are the defaults, size 100 and a see-through background.
  EXPECT_EQ(workingQROptions(nullptr).size, 100.0);
  EXPECT_EQ(workingQROptions(nullptr).transparency, 100.0);
}

TEST(QrRules, LogoRatioBoundsPerLevel) {
  struct Case {
    int percent;
    const char* level;
    double ratio;
  };
  // The slider percent becomes a ratio clamped to each level's bounds: 5 rises to 0.1, 35 at M
  // falls to 0.3, and 45 at H falls to 0.4.
  const Case cases[] = {{5, "M", 0.1}, {10, "L", 0.1}, {25, "Q", 0.25}, {35, "M", 0.3}, {35, "H", 0.35}, {45, "H", 0.4}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(logoRatioFromSlider(c.percent, *qrLevelFromName(c.level)), c.ratio) << c.percent << c.level;
  }
  EXPECT_EQ(logoSliderMaximum(doc::QrLevel::H), 40);
  EXPECT_EQ(logoSliderMaximum(doc::QrLevel::L), 30);
  // No ratio shows as 20 percent, and 0.355 rounds to 36.
  EXPECT_EQ(logoSizePercent(std::nullopt), 20);
  EXPECT_EQ(logoSizePercent(0.355), 36);
  // The warning appears only above 0.3, and its wording depends on whether the level is already H.
  EXPECT_FALSE(logoRatioWarning(0.3, doc::QrLevel::M));
  EXPECT_FALSE(logoRatioWarning(std::nullopt, doc::QrLevel::H));
  EXPECT_EQ(*logoRatioWarning(0.35, doc::QrLevel::H),
            "Warning: Logo sizes above 30% may reduce scanning reliability. Test thoroughly on multiple devices.");
  EXPECT_EQ(*logoRatioWarning(0.35, doc::QrLevel::M),
            "Warning: For logos above 30%, use error correction level H (High) for better scanning reliability.");
  EXPECT_EQ(logoFileSizeValues(6000000), (std::pair<std::string, std::string>{"6.0", "5.2"}));
  const auto logo = std::make_shared<const std::vector<std::uint8_t>>(3, 1);
  doc::QROptions o = defaultEditorQROptions();
  o.logoVectorData = "<svg/>";
  // Uploading a logo resets the ratio to 0.2 and drops any vector form and its flag, so a new
  // raster never shows an old trace.
  o = withUploadedLogo(o, logo);
  EXPECT_EQ(o.logoSizeRatio, 0.2);
  EXPECT_EQ(o.logoVectorized, false);
  EXPECT_FALSE(o.logoVectorData);
  // Removing the logo clears both its bytes and its ratio.
  o = withoutLogo(o);
  EXPECT_FALSE(o.logoData);
  EXPECT_FALSE(o.logoSizeRatio);
}

// ---- logo downscaling and image files -----------------------------------------------------------

TEST(ResizeImage, LargePicturesBecomeJpegsSmallOnesStayByteForByte) {
  const QByteArray small = picture(100, 100, "PNG");
  // A picture within the limit comes back byte for byte, still PNG.
  const auto same = resizeImageIfNeeded(small);
  ASSERT_TRUE(same.ok());
  EXPECT_EQ(same.value(), small);

  struct Case {
    int w, h;
    QSize expected;
  };
  // The longest side is capped at 8000 and the other side scaled and rounded: 3000 × 8000 / 9000
  // is 2666.67, giving 2667, and 100 × 8000 / 8001 rounds back to 100.
  const Case cases[] = {{9000, 3000, {8000, 2667}}, {300, 9000, {267, 8000}}, {8001, 100, {8000, 100}}};
  for (const Case& c : cases) {
    const auto resized = resizeImageIfNeeded(picture(c.w, c.h, "PNG"));
    ASSERT_TRUE(resized.ok()) << c.w;
    QByteArray format;
    EXPECT_EQ(sizeOf(resized.value(), &format), c.expected) << c.w;
    // Every downscaled result is re-encoded as JPEG whatever format came in.
    EXPECT_EQ(format, "jpeg");
    EXPECT_TRUE(resized.value().startsWith("\xFF\xD8\xFF"));
  }
  const auto edge = picture(8000, 10, "PNG");
  // A side of exactly 8000 is within the limit, so the picture stays untouched.
  EXPECT_EQ(resizeImageIfNeeded(edge).value(), edge);
  // Bytes that cannot be decoded make the call fail rather than pass through.
  EXPECT_FALSE(resizeImageIfNeeded(QByteArray("not a picture")).ok());
}

TEST(ImageFiles, ChecksInOrderWithTheirMessages) {
  // The extension decides the type, case-insensitively; unknown or missing extensions give an
  // empty type.
  EXPECT_EQ(mediaTypeForFileName("a/photo.PNG"), "image/png");
  EXPECT_EQ(mediaTypeForFileName("photo.jpeg"), "image/jpeg");
  EXPECT_EQ(mediaTypeForFileName("photo.jpg"), "image/jpeg");
  EXPECT_EQ(mediaTypeForFileName("notes.txt"), "");
  EXPECT_EQ(mediaTypeForFileName("README"), "");

  EXPECT_EQ(checkImageFileBeforeRead("", 10)->key, "imageEditor.selectImageFile");
  EXPECT_EQ(checkImageFileBeforeRead("text/plain", 10)->key, "imageEditor.selectImageFile");
  // The size limit is 10485760 bytes inclusive; one byte over fails, with the size shown as
  // "10.00".
  const auto big = checkImageFileBeforeRead("image/png", 10485761);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->key, "imageEditor.fileSizeExceeds");
  EXPECT_EQ(big->values.value("size"), "10.00");
  EXPECT_FALSE(checkImageFileBeforeRead("image/png", 10485760));

  const QByteArray jpeg = picture(8, 8, "JPEG");
  const QByteArray png = picture(8, 8, "PNG");
  // Each declared type is checked against the file's own signature, and the message names the
  // declared type.
  const auto named = checkImageFileBytes(jpeg, "image/png");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->text, "File signature does not match PNG MIME type. File may be corrupted or not a PNG image.");
  EXPECT_EQ(checkImageFileBytes(png, "image/jpeg")->text,
            "File signature does not match JPEG MIME type. File may be corrupted or not a JPEG image.");
  EXPECT_EQ(checkImageFileBytes("GIF89a..", "image/gif")->text,
            "File signature does not match PNG or JPEG format. Please select a valid image file.");
  // A genuine JPEG or PNG signature under another image type is accepted.
  EXPECT_FALSE(checkImageFileBytes(jpeg, "image/gif"));  // a real JPEG under another image type passes
  EXPECT_FALSE(checkImageFileBytes(png, "image/png"));
  EXPECT_EQ(checkImageFileBytes(QByteArray(), "image/png")->key, "imageEditor.emptyFile");
  // An empty read error still yields a message, with "Unknown error" filled in.
  const ImageFileProblem read = readFailure("");
  EXPECT_TRUE(read.prefixError);
  EXPECT_EQ(read.values.value("error"), "Unknown error");
}

TEST(NumberEntries, ParsingAndImageSizeFields) {
  struct Parse {
    const char* text;
    std::optional<double> value;
  };
  // Entries are trimmed and may start or end with a dot or carry a minus; exponents, commas, units
  // and "inf" are refused.
  const Parse parses[] = {{"12", 12},   {" 12.5 ", 12.5}, {".5", 0.5}, {"-3", -3}, {"7.", 7},
                          {"", std::nullopt}, {"abc", std::nullopt}, {"1e3", std::nullopt},
                          {"1,5", std::nullopt}, {"12px", std::nullopt}, {"inf", std::nullopt}};
  for (const Parse& p : parses) EXPECT_EQ(parseNumberEntry(p.text), p.value) << p.text;

  // A value above the maximum is applied clamped, here 300 to 210.
  SizeFieldResult r = imageSizeField("300", 210);
  EXPECT_TRUE(r.applied && r.clamped);
  EXPECT_EQ(r.value, 210.0);
  // An empty field is applied with no value, which clears the size.
  r = imageSizeField("", 210);
  EXPECT_TRUE(r.applied);
  EXPECT_FALSE(r.value);
  // Text that is not a number changes nothing and is flagged.
  r = imageSizeField("abc", 297);
  EXPECT_FALSE(r.applied);
  EXPECT_TRUE(r.notANumber);
  r = imageSizeField("0", 297);
  EXPECT_TRUE(r.applied && !r.clamped);
  EXPECT_EQ(r.value, 0.0);
  // Numbers are shown with at most two decimals and no trailing zeros.
  EXPECT_EQ(compactNumber(12), "12");
  EXPECT_EQ(compactNumber(0.3), "0.3");
  EXPECT_EQ(compactNumber(12.345), "12.35");
}

// ---- scan verdict wording ---------------------------------------------------------------------

TEST(ScanVerdict, SentencesFromTheCatalogueOrTheEngine) {
  // Returns the engine's English sentence, as when the catalogue has no entry.
  const VerdictLookup english = [](const QString&, const QHash<QString, QString>&, const QString& fallback) {
    return fallback;
  };
  // Returns the catalogue key and its values, to show which sentence was asked for.
  const VerdictLookup keys = [](const QString& key, const QHash<QString, QString>& values, const QString&) {
    QString out = key;
    for (auto it = values.begin(); it != values.end(); ++it) out += QStringLiteral("|%1=%2").arg(it.key(), it.value());
    return out;
  };
  // The fields are the verdict code, the reason code, the level and the engine's English sentence.
  const ScanVerdictCodes logo{"does_not_scan", "logo_too_large", "L",
                              "Will not scan when printed: the logo covers too much for level L"};
  ScanVerdictView v = describeScanVerdict(logo, english);
  EXPECT_TRUE(v.warning);
  EXPECT_EQ(v.text, "Will not scan when printed: the logo covers too much for level L");
  v = describeScanVerdict(logo, keys);
  // Snake-case codes become camelCase keys under qrScan, with the reason passed as a nested key
  // and the level as a value.
  EXPECT_EQ(v.text, "qrScan.doesNotScan|reason=qrScan.reason.logoTooLarge|level=L");

  const ScanVerdictCodes fine{"scans", "none", "M", "Scans when printed"};
  v = describeScanVerdict(fine, keys);
  EXPECT_FALSE(v.warning);
  // A verdict without a reason adds no values to its key.
  EXPECT_EQ(v.text, "qrScan.scans");
  const ScanVerdictCodes seeThrough{"scans", "see_through_background", "M",
                                    "Scans when printed (see-through background: scans only on light paper)"};
  v = describeScanVerdict(seeThrough, english);
  // A see-through background is noted in the text but is not a warning.
  EXPECT_FALSE(v.warning);
  EXPECT_EQ(v.text, seeThrough.english);
  const ScanVerdictCodes small{"scans_only_larger", "modules_too_small", "Q", "Scans only at larger sizes: modules too small at this size"};
  // Scanning only at larger sizes counts as a warning.
  EXPECT_TRUE(describeScanVerdict(small, keys).warning);
  EXPECT_EQ(describeScanVerdict(small, keys).text, "qrScan.scansOnlyLarger|reason=qrScan.reason.modulesTooSmall|level=Q");
}
