// The remembered choices: stored values, their defaults, resolution of "auto" and the store.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdlib>
#include <limits>

#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_rules.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sidebar_widths.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"

using namespace linewright::ui;

namespace {

// Parsing is an exact match. Only "light"/"dark" and "on"/"off" are recognised; anything else,
// including a different case or no stored value, is Auto. resolveTheme lets Auto follow the
// system-dark flag, while an explicit choice ignores that flag.
TEST(PreferenceRules, StoredThemeAndPerformanceValues) {
  EXPECT_EQ(parseThemePreference(QString("light")), ThemePreference::Light);
  EXPECT_EQ(parseThemePreference(QString("dark")), ThemePreference::Dark);
  EXPECT_EQ(parseThemePreference(QString("blue")), ThemePreference::Auto);
  EXPECT_EQ(parseThemePreference(QString("Dark")), ThemePreference::Auto);  // values are exact
  EXPECT_EQ(parseThemePreference(std::nullopt), ThemePreference::Auto);
  EXPECT_EQ(parsePerformancePreference(QString("on")), PerformancePreference::On);
  EXPECT_EQ(parsePerformancePreference(QString("off")), PerformancePreference::Off);
  EXPECT_EQ(parsePerformancePreference(QString("fast")), PerformancePreference::Auto);
  EXPECT_EQ(resolveTheme(ThemePreference::Auto, true), ResolvedTheme::Dark);
  EXPECT_EQ(resolveTheme(ThemePreference::Light, true), ResolvedTheme::Light);
  EXPECT_EQ(resolveTheme(ThemePreference::Dark, false), ResolvedTheme::Dark);
}

// True only for the "linux" kernel with an ARM architecture name (arm64, aarch64, armv7l or arm)
// and a count from 1 to 6. A count of 7 or more, 0 or no count at all gives false, as does any
// other kernel or architecture.
TEST(PreferenceRules, LowEndArmLinux) {
  struct Case {
    const char* kernel;
    const char* arch;
    std::optional<int> count;
    bool expected;
  };
  const Case cases[] = {
      {"linux", "arm64", 4, true},   {"linux", "aarch64", 4, true}, {"linux", "armv7l", 6, true},
      {"linux", "arm", 1, true},     {"linux", "arm64", 7, false},  {"linux", "arm64", 8, false},
      {"linux", "arm64", 0, false},  {"linux", "arm64", std::nullopt, false},
      {"linux", "x86_64", 4, false}, {"darwin", "arm64", 4, false}, {"winnt", "arm64", 2, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLowEndArmLinux(c.kernel, c.arch, c.count), c.expected)
        << c.kernel << " " << c.arch << " " << c.count.value_or(-1);
  }
}

// On always reduces and Off always gives full motion. Under Auto, motion is reduced if the system
// asks for it or the ARM test answers true; an unanswered ARM test (nullopt) counts as not
// low-end.
TEST(PreferenceRules, MotionMode) {
  const auto armTest = [](int count) { return isLowEndArmLinux("linux", "aarch64", count); };
  EXPECT_EQ(resolveMotion(PerformancePreference::Auto, false, armTest(4)), MotionMode::Reduce);
  EXPECT_EQ(resolveMotion(PerformancePreference::Auto, false, armTest(8)), MotionMode::Full);
  EXPECT_EQ(resolveMotion(PerformancePreference::Auto, false, armTest(7)), MotionMode::Full);
  EXPECT_EQ(resolveMotion(PerformancePreference::Auto, true, std::nullopt), MotionMode::Reduce);
  EXPECT_EQ(resolveMotion(PerformancePreference::Auto, false, std::nullopt), MotionMode::Full);
  EXPECT_EQ(resolveMotion(PerformancePreference::On, false, false), MotionMode::Reduce);
  EXPECT_EQ(resolveMotion(PerformancePreference::Off, true, true), MotionMode::Full);
}

// Each side defaults to 250 when it is missing, null or not a number, and numbers are clamped to
// 150..500 with fractions kept: 90 becomes 150, 900 becomes 500, and 320.5 stays. Invalid JSON, an
// array, an empty string or no stored value give 250 for both sides.
TEST(PreferenceRules, SidebarWidths) {
  struct Case {
    std::optional<QString> stored;
    double left;
    double right;
  };
  const Case cases[] = {
      {QString(R"({"left":90,"right":"wide"})"), 150, 250},
      {QString(R"({"left":320.5,"right":900})"), 320.5, 500},
      {QString(R"({"left":250,"right":320})"), 250, 320},
      {QString(R"({"right":null})"), 250, 250},
      {QString("not json"), 250, 250},
      {QString("[1,2]"), 250, 250},
      {QString(""), 250, 250},
      {std::nullopt, 250, 250},
  };
  for (const auto& c : cases) {
    const SidebarWidths w = parseSidebarWidths(c.stored);
    EXPECT_EQ(w.left, c.left) << c.stored.value_or("<none>").toStdString();
    EXPECT_EQ(w.right, c.right) << c.stored.value_or("<none>").toStdString();
  }
  // Whole widths are written without a decimal part, in compact JSON with left before right.
  EXPECT_EQ(sidebarWidthsText({250, 320}), R"({"left":250,"right":320})");
  // clampSidebarWidth returns an optional: NaN gives no value, while 149.5 is raised to the 150
  // minimum.
  EXPECT_FALSE(clampSidebarWidth(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(clampSidebarWidth(149.5), 150);

  MemoryPreferenceStore store;
  // Saving clamps first, so {90, 800} is stored as 150 and 500, and loading it back returns the
  // same pair.
  ASSERT_TRUE(saveSidebarWidths(store, {90, 800}));
  EXPECT_EQ(store.values().value(SIDEBAR_WIDTH_STORAGE_KEY), R"({"left":150,"right":500})");
  EXPECT_EQ(loadSidebarWidths(store), (SidebarWidths{150, 500}));
}

// The file-backed store refuses keys outside its known set with false, and an unset known key
// reads as nullopt.
TEST(PreferenceStoreTest, OnlyTheFiveKeysAndFailuresAreQuiet) {
  QTemporaryDir dir;
  auto store = makeSettingsPreferenceStore(dir.filePath("prefs.ini"));
  EXPECT_TRUE(store->write(LANGUAGE_STORAGE_KEY, "de"));
  EXPECT_FALSE(store->write("something-else", "x"));
  EXPECT_EQ(store->read(LANGUAGE_STORAGE_KEY), QString("de"));
  EXPECT_EQ(store->read(THEME_STORAGE_KEY), std::nullopt);
  // A second store on the same file sees the value: it survives a restart.
  EXPECT_EQ(makeSettingsPreferenceStore(dir.filePath("prefs.ini"))->read(LANGUAGE_STORAGE_KEY), QString("de"));
  // Writing back the stored value leaves the file alone; a new value reaches it.
  {
    QFile file(dir.filePath("prefs.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is back-dated 30 days. Rewriting the same value keeps the modification time within
    // a second of that date, while a new value moves it past long_ago plus one day, which proves
    // the file was written.
    const QDateTime long_ago = QDateTime::currentDateTimeUtc().addDays(-30);
    ASSERT_TRUE(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(store->write(LANGUAGE_STORAGE_KEY, "de"));
    EXPECT_LT(std::abs(QFileInfo(dir.filePath("prefs.ini")).lastModified().msecsTo(long_ago)), 1000);
    EXPECT_TRUE(store->write(LANGUAGE_STORAGE_KEY, "fr"));
    EXPECT_GT(QFileInfo(dir.filePath("prefs.ini")).lastModified().toUTC(), long_ago.addDays(1));
    EXPECT_EQ(makeSettingsPreferenceStore(dir.filePath("prefs.ini"))->read(LANGUAGE_STORAGE_KEY), QString("fr"));
  }

  // With reads failing, the theme falls back to the system flag (dark here), sound stays on and
  // the sidebar widths take their defaults.
  MemoryPreferenceStore broken;
  broken.setFailing(true);
  ThemeSetting theme(broken, true);
  theme.activate();
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Dark);
  SoundSetting sound(broken);
  EXPECT_FALSE(sound.muted());
  EXPECT_EQ(loadSidebarWidths(broken), SidebarWidths{});
}

// Before activate() the resolved theme follows the system; on first run activate() stores "auto",
// which still resolves to dark on a dark system.
TEST(ThemeSettingTest, FirstRunOnDarkSystemStaysDarkAndStoresAuto) {
  MemoryPreferenceStore store;
  ThemeSetting theme(store, true);
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Dark);  // start-up screens
  EXPECT_FALSE(store.values().contains(THEME_STORAGE_KEY));
  theme.activate();
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Dark);
  EXPECT_EQ(store.values().value(THEME_STORAGE_KEY), "auto");
}

// The start-up screens show the system's dark theme; activate() switches to the stored light theme
// and emits resolvedThemeChanged exactly once.
TEST(ThemeSettingTest, StoredLightOnDarkSystemTurnsLightWithTheHeader) {
  MemoryPreferenceStore store;
  store.write(THEME_STORAGE_KEY, "light");
  ThemeSetting theme(store, true);
  QSignalSpy resolved(&theme, &ThemeSetting::resolvedThemeChanged);
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Dark);
  theme.activate();
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Light);
  EXPECT_EQ(resolved.count(), 1);
}

// "blue" parses as Auto and activate() rewrites it as "auto". Once Light is chosen, later system
// flips no longer change the resolved theme.
TEST(ThemeSettingTest, AutoFollowsTheSystemLiveAndBlueCountsAsAuto) {
  MemoryPreferenceStore store;
  store.write(THEME_STORAGE_KEY, "blue");
  ThemeSetting theme(store, false);
  theme.activate();
  EXPECT_EQ(theme.preference(), ThemePreference::Auto);
  EXPECT_EQ(store.values().value(THEME_STORAGE_KEY), "auto");  // overwritten by the next write
  theme.setSystemDark(true);
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Dark);
  theme.setPreference(ThemePreference::Light);
  theme.setSystemDark(false);
  theme.setSystemDark(true);
  EXPECT_EQ(theme.resolvedTheme(), ResolvedTheme::Light);
  EXPECT_EQ(store.values().value(THEME_STORAGE_KEY), "light");
}

// The constructor replaces the unknown stored "turbo" with "auto". The five signals are one per
// mode change: ARM true gives Reduce, Off gives Full, Auto gives Reduce again, ARM false gives
// Full, and system reduced motion gives Reduce.
TEST(PerformanceSettingTest, WrittenAtStartAndFollowsArmAnswerAndSystem) {
  MemoryPreferenceStore store;
  store.write(PERFORMANCE_STORAGE_KEY, "turbo");
  PerformanceSetting performance(store, false);
  EXPECT_EQ(store.values().value(PERFORMANCE_STORAGE_KEY), "auto");
  EXPECT_EQ(performance.motionMode(), MotionMode::Full);  // ARM test not answered yet
  QSignalSpy modes(&performance, &PerformanceSetting::motionModeChanged);
  performance.setLowEndArmLinux(true);
  EXPECT_EQ(performance.motionMode(), MotionMode::Reduce);
  performance.setPreference(PerformancePreference::Off);
  EXPECT_EQ(performance.motionMode(), MotionMode::Full);
  EXPECT_EQ(store.values().value(PERFORMANCE_STORAGE_KEY), "off");
  performance.setPreference(PerformancePreference::Auto);
  performance.setLowEndArmLinux(false);
  performance.setSystemReducedMotion(true);
  EXPECT_EQ(performance.motionMode(), MotionMode::Reduce);
  EXPECT_EQ(modes.count(), 5);
  // After setClosing the system change still takes effect (Reduce to Full), but the later ARM
  // answer is dropped; had it been applied, Auto would give Reduce.
  performance.setClosing();
  performance.setSystemReducedMotion(false);
  performance.setLowEndArmLinux(true);  // arrives while closing: ignored
  EXPECT_EQ(performance.motionMode(), MotionMode::Full);
}

// Muting stores the text "false" under the start-up sound key, and a repeated setMuted(true) does
// not write again. A new SoundSetting on the same store reads that value as muted, while any other
// text, such as "no", leaves sound on.
TEST(SoundSettingTest, OffSurvivesARestart) {
  MemoryPreferenceStore store;
  {
    SoundSetting sound(store);
    EXPECT_FALSE(sound.muted());
    sound.setMuted(true);
    sound.setMuted(true);  // the current state: nothing happens
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(store.values().value(STARTUP_SOUND_STORAGE_KEY), "false");
  }
  SoundSetting next(store);
  EXPECT_TRUE(next.muted());
  store.write(STARTUP_SOUND_STORAGE_KEY, "no");
  EXPECT_FALSE(SoundSetting(store).muted());  // only "false" mutes
}

}  // namespace
