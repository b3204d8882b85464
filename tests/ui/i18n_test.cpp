// Language detection, look-up order, placeholders, switching and the start-up choice.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "src/log/log.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/languages.h"
#include "ui/preferences/preference_store.h"

using namespace linewright::ui;

namespace {

// stored is the code already in the store, with an empty string meaning none; system is the system
// language list in preference order.
struct DetectionCase {
  const char* stored;
  QStringList system;
  const char* expected;
};

TEST(LanguageDetection, CandidatesInOrderFirstSupportedWins) {
  // The stored code is tried first, then each system entry in order; the first supported one wins,
  // and "en" is used when none is. For example, nb-NO is skipped and de-DE gives "de", while pt-BR
  // gives "pt", which is unsupported, so the result is "en".
  const DetectionCase cases[] = {
      {"", {"sv-SE", "en-US"}, "sv"},
      {"", {"nb-NO", "de-DE"}, "de"},
      {"", {"pt-BR"}, "en"},
      {"fr", {"de-DE"}, "fr"},
      {"xx", {"ja-JP"}, "ja"},        // unknown stored code is skipped, not fatal
      {"", {}, "en"},
      {"", {"zh_CN", "ru_RU"}, "ru"},  // Qt writes some codes with an underscore
      {"ar", {"en-US"}, "ar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detectLanguage(QString::fromUtf8(c.stored), c.system), QString::fromUtf8(c.expected))
        << "stored=" << c.stored;
  }
}

// Only the part before the first '-' or '_' counts, compared without regard to case; an
// unsupported or empty prefix becomes "en". Thus "ZH-Hans" gives zh, which is unsupported, so
// "en"; "AR-sa" gives "ar"; and "-" has an empty prefix, so "en".
TEST(LanguageDetection, NormalizeLanguageCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"sv-SE", "sv"}, {"de", "de"}, {"pt", "en"}, {"", "en"}, {"ZH-Hans", "en"},
      {"AR-sa", "ar"}, {"en_US", "en"}, {"ja-JP-u-ca-japanese", "ja"}, {"-", "en"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(normalizeLanguageCode(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  }
}

// Besides the fixed order of codes, an unknown code gets an empty name, and the loop checks that
// Arabic is the only right-to-left language in the list.
TEST(LanguageTable, OrderNamesUnitsAndDirection) {
  EXPECT_EQ(supportedLanguages(),
            (QStringList{"en", "sv", "es", "fr", "fi", "pl", "de", "ja", "ru", "ar"}));
  EXPECT_EQ(languageName("ja"), QString::fromUtf8("日本語"));
  EXPECT_EQ(languageName("ar"), QString::fromUtf8("العربية"));
  EXPECT_EQ(languageName("xx"), QString());
  EXPECT_EQ(millimetreUnit("ru"), QString::fromUtf8("мм"));
  EXPECT_EQ(millimetreUnit("ar"), QString::fromUtf8("مم"));
  EXPECT_EQ(millimetreUnit("fi"), QString("mm"));
  EXPECT_EQ(languageFlag("ja"), QString::fromUtf8("\U0001F1EF\U0001F1F5"));
  EXPECT_EQ(languageFlag("ar"), QString::fromUtf8("\U0001F1F8\U0001F1E6"));
  for (const QString& code : supportedLanguages()) {
    EXPECT_EQ(isRightToLeft(code), code == "ar") << code.toStdString();
  }
}

// A small pair of catalogues so the look-up order is visible without the real texts.
class LookUpTest : public ::testing::Test {
 protected:
  // Each catalogue is written as <code>/translation.json under the temporary folder, which every
  // test passes to I18n. Only the English file holds every key; sv and ar hold just header.undo,
  // and fr gives header a number instead of an object.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    write("en", R"json({"header":{"undo":"Undo","only":"English only"},"app":{"aboutDialog":{"version":"Version {{version}}"}},
                    "x":{"fill":"{{a}} and {{b}} and {{a}} ({{missing}})"}})json");
    write("sv", R"({"header":{"undo":"Ångra"}})");
    write("ar", R"({"header":{"undo":"التراجع"}})");
    write("fr", R"({"header": 12})");  // broken on purpose
  }
  // A failing ASSERT here only returns from this helper, so SetUp goes on with the next file.
  void write(const char* code, const char* json) {
    QDir(m_dir.path()).mkpath(code);
    QFile file(m_dir.path() + "/" + code + "/translation.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
  }
  QTemporaryDir m_dir;
  MemoryPreferenceStore m_store;
};

// Before initI18n no catalogue is loaded, so t() returns the caller's default when one is given
// and the key otherwise.
TEST_F(LookUpTest, BeforeSetUpGivesDefaultOrKey) {
  I18n i18n(m_store, m_dir.path());
  EXPECT_EQ(i18n.t("header.undo"), "header.undo");
  EXPECT_EQ(i18n.t("header.undo", {}, "Undo!"), "Undo!");
  EXPECT_EQ(i18n.language(), "en");
}

// The look-up order is the current language, then English, then the default, then the key.
// header.only is missing in sv and comes from English; canvas.qrSelected is in neither file, so
// the default is returned.
TEST_F(LookUpTest, CurrentThenEnglishThenDefaultThenKey) {
  I18n i18n(m_store, m_dir.path());
  ASSERT_TRUE(i18n.initI18n({"sv-SE", "en-US"}));
  EXPECT_EQ(i18n.language(), "sv");
  EXPECT_EQ(m_store.values().value(LANGUAGE_STORAGE_KEY), "sv");  // first run stores the detected code
  EXPECT_EQ(i18n.t("header.undo"), QString::fromUtf8("Ångra"));
  EXPECT_EQ(i18n.t("header.only"), "English only");
  EXPECT_EQ(i18n.t("canvas.qrSelected", {}, "QR code 1 selected"), "QR code 1 selected");
  EXPECT_EQ(i18n.t("no.such.key"), "no.such.key");
  // tEnglish reads the English catalogue even though Swedish is the current language.
  EXPECT_EQ(i18n.tEnglish("header.undo"), "Undo");
}

TEST_F(LookUpTest, PlaceholdersAndVersion) {
  I18n i18n(m_store, m_dir.path());
  ASSERT_TRUE(i18n.initI18n({}));
  // {{version}} is filled even when no values are passed at all.
  EXPECT_EQ(i18n.t("app.aboutDialog.version"), "Version 0.5.0-beta.1");
  // Values go in verbatim: no escaping of markup; a missing value leaves its placeholder.
  EXPECT_EQ(i18n.t("x.fill", {{"a", "<b>&"}, {"b", "{{a}}"}}), "<b>& and {{a}} and <b>& ({{missing}})");
  // {{version}} is always the program's version, whatever the caller passes.
  EXPECT_EQ(i18n.t("app.aboutDialog.version", {{"version", "9"}}), "Version 0.5.0-beta.1");
  // The free lookUp function still fills {{version}} when no I18n instance exists.
  EXPECT_EQ(lookUp("k", {}, "v{{version}}"), "v0.5.0-beta.1");  // no instance installed
}

// The stored "fr" beats the system's de-DE. Its broken file leaves fr as the current language but
// serves English texts, and pl, which has no file, does the same. Each case logs one warning.
TEST_F(LookUpTest, StoredLanguageBeatsSystemAndBrokenCatalogueFallsBackToEnglish) {
  m_store.write(LANGUAGE_STORAGE_KEY, "fr");
  std::vector<std::string> warnings;
  linewright::log::setCaptureForTesting([&](const linewright::log::Record& r) { warnings.push_back(r.message); });
  I18n i18n(m_store, m_dir.path());
  ASSERT_TRUE(i18n.initI18n({"de-DE"}));
  EXPECT_EQ(i18n.language(), "fr");  // still selectable
  EXPECT_EQ(i18n.t("header.undo"), "Undo");
  ASSERT_TRUE(i18n.changeLanguage("pl"));  // no file at all
  EXPECT_EQ(i18n.t("header.undo"), "Undo");
  // Capture is switched off before the asserts, so a failing assert does not leave the lambda
  // holding a reference to this test's local vector.
  linewright::log::setCaptureForTesting(nullptr);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "Failed to load translation for fr:");
  EXPECT_EQ(warnings[1], "Translation file not found for language: pl, falling back to English");
}

// "ar-SA" is normalised to "ar". The switch updates the store, sends Qt::RightToLeft with
// layoutDirectionChanged and picks the Arabic catalogue, while an unknown code falls back to
// English and left-to-right.
TEST_F(LookUpTest, SwitchingStoresAndAnnouncesDirection) {
  I18n i18n(m_store, m_dir.path());
  QSignalSpy languages(&i18n, &I18n::languageChanged);
  QSignalSpy directions(&i18n, &I18n::layoutDirectionChanged);
  ASSERT_TRUE(i18n.initI18n({"en-GB"}));
  EXPECT_EQ(languages.count(), 1);  // the first language is announced so views take its direction
  ASSERT_TRUE(i18n.changeLanguage("ar-SA"));
  EXPECT_EQ(i18n.language(), "ar");
  EXPECT_EQ(i18n.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(directions.last().at(0).value<Qt::LayoutDirection>(), Qt::RightToLeft);
  EXPECT_EQ(m_store.values().value(LANGUAGE_STORAGE_KEY), "ar");
  EXPECT_EQ(i18n.t("header.undo"), QString::fromUtf8("التراجع"));
  ASSERT_TRUE(i18n.changeLanguage("tlh"));  // unknown codes become English
  EXPECT_EQ(i18n.language(), "en");
  EXPECT_EQ(i18n.layoutDirection(), Qt::LeftToRight);
}

// The remembered choice wins over any change made between setting and applying it. Applying it
// also clears it, so a second apply does nothing, and an unknown code such as "klingon" resolves
// to English.
TEST_F(LookUpTest, ChoiceFromTheStartUpScreensIsAppliedWhenTheMainWindowAppears) {
  I18n i18n(m_store, m_dir.path());
  ASSERT_TRUE(i18n.initI18n({"en-US"}));
  i18n.setStoredLanguageForAfterStartup("sv-FI");
  ASSERT_TRUE(i18n.changeLanguage("sv"));
  i18n.changeLanguage("ar");  // something changed it meanwhile
  i18n.applyStoredLanguageAfterStartup();
  EXPECT_EQ(i18n.language(), "sv");
  EXPECT_FALSE(i18n.hasStoredLanguageForAfterStartup());
  i18n.changeLanguage("ar");
  i18n.applyStoredLanguageAfterStartup();  // taken and cleared: nothing more happens
  EXPECT_EQ(i18n.language(), "ar");
  i18n.setStoredLanguageForAfterStartup("klingon");
  i18n.applyStoredLanguageAfterStartup();
  EXPECT_EQ(i18n.language(), "en");
}

// Without a directory, the built-in catalogues are used; {{value}} set to "200" produces "Size:
// 200px".
TEST(LookUpBuiltIn, RealCataloguesAreBuiltIn) {
  MemoryPreferenceStore store;
  I18n i18n(store);
  ASSERT_TRUE(i18n.initI18n({"en"}));
  EXPECT_EQ(i18n.t("app.aboutDialog.version"), "Version 0.5.0-beta.1");
  EXPECT_EQ(i18n.t("qrEditor.size", {{"value", "200"}}), "Size: 200px");
  EXPECT_EQ(i18n.t("imageEditor.invalidImageDimensions", {}, "Image has invalid dimensions"),
            "Image has invalid dimensions");
}

}  // namespace
