/*
 * Builds and wires the preference objects once at start, all as QObject children sharing one
 * store: system appearance feeds the theme and performance settings, theme changes are pushed to
 * the application, and quitting stops late probe answers. The first instance registers itself as
 * the one interfacePreferences() returns.
 */
#include "ui/preferences/widgets/interface_preferences.h"

#include <QApplication>
#include <QTimer>

#include "ui/preferences/performance_setting.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sidebar_widths.h"
#include "ui/preferences/intro_setting.h"
#include "ui/preferences/sound_setting.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/system_appearance.h"
#include "ui/theme/widgets/theme_applier.h"

namespace linewright::ui {
namespace {

InterfacePreferences*& instanceSlot() {
  static InterfacePreferences* instance = nullptr;
  return instance;
}

}  // namespace

InterfacePreferences::InterfacePreferences(QApplication& app, PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store) {
  m_system = new SystemAppearance(this);
  m_theme = new ThemeSetting(store, m_system->dark(), this);
  m_performance = new PerformanceSetting(store, m_system->reducedMotion(), this);
  m_sound = new SoundSetting(store, this);
  m_intro = new IntroSetting(store, this);
  m_widths = loadSidebarWidths(store);

  connect(m_system, &SystemAppearance::darkChanged, m_theme, &ThemeSetting::setSystemDark);
  connect(m_system, &SystemAppearance::reducedMotionChanged, m_performance, &PerformanceSetting::setSystemReducedMotion);
  connect(m_theme, &ThemeSetting::resolvedThemeChanged, this, [&app](ResolvedTheme theme) { applyTheme(app, theme); });
  connect(&app, &QCoreApplication::aboutToQuit, m_performance, &PerformanceSetting::setClosing);
  // The initial resolved theme is applied here because resolvedThemeChanged is emitted only on
  // later changes.
  applyThemeColours(app, m_theme->resolvedTheme());
  // Deferred to the event loop, so the font is applied after construction has finished.
  QTimer::singleShot(0, this, [&app] { applyInterfaceFont(app); });
  startLowEndArmProbe(*m_performance);
  // A later instance does not replace the first; only the registered one clears the slot in its
  // destructor.
  if (!instanceSlot()) instanceSlot() = this;
}

InterfacePreferences::~InterfacePreferences() {
  if (instanceSlot() == this) instanceSlot() = nullptr;
}

bool InterfacePreferences::systemReducedMotion() const { return m_system->reducedMotion(); }

void InterfacePreferences::headerShown() { m_theme->activate(); }

void InterfacePreferences::setSidebarWidths(SidebarWidths widths) {
  // A non-finite width keeps the previous value for that side instead of resetting it to 250.
  m_widths.left = clampSidebarWidth(widths.left).value_or(m_widths.left);
  m_widths.right = clampSidebarWidth(widths.right).value_or(m_widths.right);
  saveSidebarWidths(m_store, m_widths);
}

InterfacePreferences* interfacePreferences() { return instanceSlot(); }

}  // namespace linewright::ui
