// The header's settings controls and the message area, driven by keyboard and pointer offscreen.

#include <gtest/gtest.h>


#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/diagnostics/widgets/status_message_area.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/preferences/widgets/system_appearance.h"
#include "ui/preferences/sidebar_widths.h"
#include <QDBusVariant>
#include "ui/header/language_switcher.h"
#include "ui/header/performance_mode_toggle.h"
#include "ui/header/sound_toggle.h"
#include "ui/header/theme_toggle.h"
#include "ui/theme/widgets/theme_applier.h"
#include "ui/theme/widgets/skip_links.h"
#include <QLineEdit>

using namespace linewright::ui;

namespace {

// One QApplication is created on first use and never destroyed. argc and argv are static because
// QApplication keeps referring to them for as long as it exists.
QApplication& app() {
  static int argc = 1;
  static char name[] = "test_ui_widgets";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// Each test gets a fresh in-memory store and I18n set to en-GB. The store is declared first, so it
// is built before the I18n that writes the language into it. That write is the single store write
// the sound test counts.
class HeaderControls : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(m_i18n.initI18n({"en-GB"}));
  }
  MemoryPreferenceStore m_store;
  I18n m_i18n{m_store};
};

// Buttons run Light, Auto, Dark, with Auto chosen at start. Arrow keys here both move and choose:
// Right from Dark wraps to Light, Up from Light wraps to Dark, and each choice is written to the
// store.
TEST_F(HeaderControls, ThemeArrowsMoveAndChooseWithWrapping) {
  ThemeSetting setting(m_store, false);
  setting.activate();
  ThemeToggle toggle(setting, m_i18n);
  ASSERT_EQ(toggle.count(), 3);
  EXPECT_EQ(toggle.button(0)->text(), "Light");
  EXPECT_EQ(toggle.button(1)->accessibleName(), "Auto - Follow system setting");
  EXPECT_EQ(toggle.button(2)->toolTip(), "Dark mode");
  EXPECT_EQ(toggle.groupLabel()->text(), "Theme");
  EXPECT_EQ(toggle.current(), 1);

  QTest::mouseClick(toggle.button(2), Qt::LeftButton);
  EXPECT_EQ(setting.preference(), ThemePreference::Dark);
  EXPECT_TRUE(toggle.button(2)->isChecked());
  QTest::keyClick(toggle.button(2), Qt::Key_Right);  // wraps to "Light" and selects it
  EXPECT_EQ(setting.preference(), ThemePreference::Light);
  EXPECT_EQ(m_store.values().value(THEME_STORAGE_KEY), "light");
  QTest::keyClick(toggle.button(0), Qt::Key_Up);  // wraps back to "Dark"
  EXPECT_EQ(setting.preference(), ThemePreference::Dark);
  QTest::keyClick(toggle.button(2), Qt::Key_Left);
  EXPECT_EQ(setting.preference(), ThemePreference::Auto);
  EXPECT_TRUE(toggle.button(1)->isChecked());
  EXPECT_FALSE(toggle.button(2)->isChecked());
}

// The toggle is shown and its window activated so that focus can move at all. Buttons run Auto,
// On, Off. Arrow keys only move focus, wrapping from Off to Auto. Space or Return choose the
// focused button, and then that button becomes the single Tab stop.
TEST_F(HeaderControls, PerformanceArrowsOnlyMoveTheFocus) {
  PerformanceSetting setting(m_store, false);
  setting.setPreference(PerformancePreference::Off);
  PerformanceModeToggle toggle(setting, m_i18n);
  toggle.show();
  QApplication::setActiveWindow(&toggle);
  EXPECT_EQ(toggle.groupLabel()->text(), "Performance mode");
  EXPECT_EQ(toggle.button(1)->accessibleName(), "On - Reduce animations and transitions");
  // Only the chosen button is a tab stop.
  EXPECT_EQ(toggle.button(2)->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(toggle.button(0)->focusPolicy(), Qt::ClickFocus);

  toggle.button(2)->setFocus();
  QTest::keyClick(toggle.button(2), Qt::Key_Right);  // to "Auto": focus only
  EXPECT_TRUE(toggle.button(0)->hasFocus());
  EXPECT_EQ(setting.preference(), PerformancePreference::Off);
  EXPECT_TRUE(toggle.button(2)->isChecked());
  QTest::keyClick(toggle.button(0), Qt::Key_Down);
  EXPECT_TRUE(toggle.button(1)->hasFocus());
  QTest::keyClick(toggle.button(1), Qt::Key_Space);
  EXPECT_EQ(setting.preference(), PerformancePreference::On);
  EXPECT_EQ(toggle.button(1)->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(toggle.button(2)->focusPolicy(), Qt::ClickFocus);
  QTest::keyClick(toggle.button(1), Qt::Key_Left);
  QTest::keyClick(toggle.button(0), Qt::Key_Return);
  EXPECT_EQ(setting.preference(), PerformancePreference::Auto);
  EXPECT_EQ(m_store.values().value(PERFORMANCE_STORAGE_KEY), "auto");
}

// Clicking or pressing Enter on the state already chosen writes nothing, so the store count stays
// at the one write from set-up. Right moves and chooses, wrapping, and muting is stored as
// "false".
TEST_F(HeaderControls, SoundArrowsChooseAndTheCurrentStateDoesNothing) {
  SoundSetting setting(m_store);
  SoundToggle toggle(setting, m_i18n);
  EXPECT_EQ(toggle.button(0)->text(), "on");
  EXPECT_EQ(toggle.button(1)->accessibleName(), "off - Disable startup sound");
  EXPECT_EQ(toggle.groupLabel()->text(), "Sound");
  EXPECT_TRUE(toggle.button(0)->isChecked());

  QTest::mouseClick(toggle.button(0), Qt::LeftButton);  // already on
  EXPECT_EQ(m_store.writeCount(), 1);                     // only the language stored at set-up
  QTest::keyClick(toggle.button(0), Qt::Key_Right);
  EXPECT_TRUE(setting.muted());
  EXPECT_TRUE(toggle.button(1)->isChecked());
  EXPECT_EQ(m_store.values().value(STARTUP_SOUND_STORAGE_KEY), "false");
  QTest::keyClick(toggle.button(1), Qt::Key_Right);  // wraps to "on"
  EXPECT_FALSE(setting.muted());
  QTest::keyClick(toggle.button(0), Qt::Key_Enter);  // the current state again: nothing
  EXPECT_FALSE(setting.muted());
  // A change made to the setting from elsewhere is reflected in the checked button.
  setting.setMuted(true);  // e.g. the start-up mute button
  EXPECT_TRUE(toggle.button(1)->isChecked());
}

// The list holds ten languages, with Japanese at 7, Russian at 8 and Arabic at 9. activated is
// emitted by hand because setCurrentIndex alone does not emit it. A language change re-texts the
// other controls, as the theme button shows.
TEST_F(HeaderControls, LanguageSwitcherSwitchesAndMirrorsButSlidersStayLeftToRight) {
  installLanguageLayout(app(), m_i18n);
  LanguageSwitcher switcher(m_i18n);
  ThemeSetting theme(m_store, false);
  ThemeToggle toggle(theme, m_i18n);
  QSlider slider(Qt::Horizontal);
  slider.show();
  QComboBox* combo = switcher.comboBox();
  ASSERT_EQ(combo->count(), 10);
  EXPECT_EQ(combo->itemText(0), QString::fromUtf8("\U0001F1EC\U0001F1E7 English"));
  EXPECT_EQ(combo->itemText(9), QString::fromUtf8("\U0001F1F8\U0001F1E6 العربية"));
  EXPECT_EQ(combo->accessibleName(), "Language");

  combo->setFocus();
  combo->setCurrentIndex(7);
  emit combo->activated(7);  // what a choice in the list does
  EXPECT_EQ(m_i18n.language(), "ja");
  EXPECT_EQ(combo->currentText(), QString::fromUtf8("\U0001F1EF\U0001F1F5 日本語"));
  EXPECT_EQ(m_store.values().value(LANGUAGE_STORAGE_KEY), "ja");
  EXPECT_EQ(toggle.button(0)->text(), m_i18n.t("theme.light"));
  EXPECT_NE(toggle.button(0)->text(), "Light");

  // Down on the closed drop-down moves from Japanese to Russian and switches at once.
  QTest::keyClick(combo, Qt::Key_Down);  // a closed drop-down changes on arrow keys too
  EXPECT_EQ(m_i18n.language(), "ru");
  combo->setCurrentIndex(9);
  emit combo->activated(9);
  EXPECT_EQ(m_i18n.language(), "ar");
  // Arabic turns the application and the switcher right-to-left. installLanguageLayout keeps
  // sliders left-to-right, both the one shown before and one created afterwards.
  EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(switcher.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(slider.layoutDirection(), Qt::LeftToRight);
  QSlider later(Qt::Horizontal);
  later.show();
  EXPECT_EQ(later.layoutDirection(), Qt::LeftToRight);
  // Every text is the language's own, the QR logo texts too.
  EXPECT_EQ(m_i18n.t("qrEditor.vectorizeLogo"), QString::fromUtf8("تحويل الشعار إلى متجه"));
  EXPECT_EQ(m_i18n.t("watermarkEditor.defaultText"), QString::fromUtf8("مسودة"));

  // Switching back to English restores left-to-right for later tests, which share the same
  // application.
  m_i18n.changeLanguage("en");
  EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
}

// The manual clock drives the timeouts. The pointer enters the success message at 2000 ms and is
// still over it at 7000 ms, when it would otherwise be gone. Leaving then hides it at once and
// asks for it to be dismissed.
TEST_F(HeaderControls, MessageAreaHoldsWhileHoveredAndEscapeOrder) {
  ManualClock clock;
  StatusMessageArea area(m_i18n, nullptr, &clock);
  std::vector<MessageSlot> cleared;
  QObject::connect(&area, &StatusMessageArea::dismissRequested, [&](MessageSlot s) { cleared.push_back(s); });

  area.setExportSuccess(true);
  EXPECT_EQ(area.shownText(MessageSlot::ExportSuccess), "PDF exported successfully");
  EXPECT_EQ(area.dismissButton(MessageSlot::ExportSuccess)->accessibleName(), "Dismiss success message");
  EXPECT_EQ(area.dismissButton(MessageSlot::ExportError)->accessibleName(), "Dismiss error message");
  clock.advance(2000);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(area.dismissButton(MessageSlot::ExportSuccess)->parentWidget(), &enter);
  clock.advance(5000);
  EXPECT_TRUE(area.isShown(MessageSlot::ExportSuccess));  // held past its deadline
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(area.dismissButton(MessageSlot::ExportSuccess)->parentWidget(), &leave);
  EXPECT_FALSE(area.isShown(MessageSlot::ExportSuccess));
  EXPECT_EQ(cleared, std::vector<MessageSlot>{MessageSlot::ExportSuccess});

  area.setTemplateSuccess("Template saved");
  area.setExportError("PDF generation failed");
  area.setTemplateError("Invalid template");
  // Escape dismisses errors before successes and returns true whenever it dismissed something. Two
  // presses remove both errors, and the success message is then left to its own timeout.
  EXPECT_TRUE(area.handleEscape());
  EXPECT_TRUE(area.handleEscape());
  EXPECT_FALSE(area.isShown(MessageSlot::ExportError));
  EXPECT_FALSE(area.isShown(MessageSlot::TemplateError));
  EXPECT_TRUE(area.isShown(MessageSlot::TemplateSuccess));
  clock.advance(6000);
  EXPECT_FALSE(area.isShown(MessageSlot::TemplateSuccess));

  // An error stays until it is dismissed, with or without reduced motion.
  for (bool reduced : {false, true}) {
    area.setSystemReducedMotion(reduced);
    area.setExportError("stays");
    clock.advance(600000);
    EXPECT_TRUE(area.isShown(MessageSlot::ExportError));
    QTest::mouseClick(area.dismissButton(MessageSlot::ExportError), Qt::LeftButton);
    EXPECT_FALSE(area.isShown(MessageSlot::ExportError));
  }
}

TEST_F(HeaderControls, MessageBarTakesSpaceOnlyWhileItHasSomethingToSay) {
  ManualClock clock;
  QWidget host;
  auto* column = new QVBoxLayout(&host);
  auto* above = new QLabel("header", &host);
  auto* area = new StatusMessageArea(m_i18n, &host, &clock);
  auto* below = new QLabel("canvas", &host);
  column->addWidget(above);
  column->addWidget(area);
  column->addWidget(below, 1);
  host.resize(800, 400);
  host.show();
  // The bar is hidden while it has nothing to show, and appears for progress text.
  EXPECT_TRUE(area->isHidden());

  area->setProgress("Exporting...");
  EXPECT_TRUE(area->isVisible());
  EXPECT_EQ(area->progressText(), "Exporting...");
  area->setExportError(QString(400, QChar('x')));  // a long error wraps inside the bar
  // Activating the layout computes the geometry now, so the positions below reflect the wrapped
  // long error.
  host.layout()->activate();
  // The bar lies between the two, overlapping neither.
  EXPECT_GE(area->geometry().top(), above->geometry().bottom());
  EXPECT_LE(area->geometry().bottom(), below->geometry().top());
  EXPECT_LE(area->geometry().width(), host.width());
  area->setProgress(QString());
  EXPECT_EQ(area->progressText(), QString());
  // Clearing the progress keeps the bar visible while the error remains. Escape then removes the
  // error, and with nothing left the bar hides.
  EXPECT_TRUE(area->isVisible());  // the error is still there
  EXPECT_TRUE(area->handleEscape());
  EXPECT_TRUE(area->isHidden());
}

TEST_F(HeaderControls, ThemeApplierSetsPaletteAndSheet) {
  // applyTheme sets both the application palette and its style sheet.
  applyTheme(app(), ResolvedTheme::Dark);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#0f0f1a");
  EXPECT_TRUE(app().styleSheet().contains("#f7fafc"));
  applyTheme(app(), ResolvedTheme::Light);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#ffffff");
}

TEST(SystemAppearanceTest, PortalValues) {
  // The number maps as follows: 1 means dark, while 2 and 0 mean not dark. A value wrapped in a
  // D-Bus variant is unwrapped first, and a string gives no answer.
  EXPECT_EQ(SystemAppearance::darkFromColorScheme(QVariant(1u)), true);
  EXPECT_EQ(SystemAppearance::darkFromColorScheme(QVariant(2u)), false);
  EXPECT_EQ(SystemAppearance::darkFromColorScheme(QVariant(0u)), false);
  EXPECT_EQ(SystemAppearance::darkFromColorScheme(QVariant::fromValue(QDBusVariant(QVariant(1u)))), true);
  EXPECT_EQ(SystemAppearance::darkFromColorScheme(QVariant(QString("dark"))), std::nullopt);
  // Animations enabled means motion is not reduced; anything other than a boolean gives no answer.
  EXPECT_EQ(SystemAppearance::reducedFromEnableAnimations(QVariant(false)), true);
  EXPECT_EQ(SystemAppearance::reducedFromEnableAnimations(QVariant(true)), false);
  EXPECT_EQ(SystemAppearance::reducedFromEnableAnimations(QVariant(3)), std::nullopt);
}

// A stored theme is ignored until headerShown, and the system appearance is used before that. The
// stored widths are corrected on load: left 90 comes back as 150, and the non-numeric right
// becomes 250.
TEST(InterfacePreferencesTest, StoredThemeTakesOverWhenTheHeaderIsShown) {
  app();
  MemoryPreferenceStore store;
  store.write(THEME_STORAGE_KEY, "dark");
  store.write(SIDEBAR_WIDTH_STORAGE_KEY, R"({"left":90,"right":"wide"})");
  InterfacePreferences prefs(app(), store);
  EXPECT_EQ(interfacePreferences(), &prefs);
  EXPECT_EQ(prefs.sidebarWidths(), (SidebarWidths{150, 250}));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(),
            prefs.system().dark() ? "#0f0f1a" : "#ffffff");  // the system's appearance until then
  prefs.headerShown();
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#0f0f1a");
  // A left width of 600 is stored as 500; the right 320 is kept.
  prefs.setSidebarWidths({600, 320});
  EXPECT_EQ(store.values().value(SIDEBAR_WIDTH_STORAGE_KEY), R"({"left":500,"right":320})");
  prefs.theme().setPreference(ThemePreference::Light);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), "#ffffff");
}

// Each skip link sits above the window's top edge until it gets focus from Tab, when it moves to y
// 8. Space sends focus to its target, and the link goes back out of sight.
TEST(SkipLinksTest, HiddenUntilFocusedThenMoveTheFocus) {
  app();
  QWidget host;
  host.resize(600, 400);
  auto* main = new QLineEdit(&host);
  auto* canvas = new QLineEdit(&host);
  main->move(10, 100);
  canvas->move(10, 200);
  SkipLinks links(&host);
  links.setTargets(main, canvas);
  host.show();
  QApplication::setActiveWindow(&host);
  EXPECT_LT(links.mainLink()->geometry().bottom(), 0);  // above the top edge
  links.mainLink()->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(links.mainLink()->y(), 8);
  QTest::keyClick(links.mainLink(), Qt::Key_Space);
  EXPECT_TRUE(main->hasFocus());
  EXPECT_LT(links.mainLink()->geometry().bottom(), 0);
  links.canvasLink()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(links.canvasLink(), Qt::Key_Space);
  EXPECT_TRUE(canvas->hasFocus());
}

}  // namespace
