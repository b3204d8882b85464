/*
 * Maps the three performance preferences onto the choice group's indices and keeps both sides in
 * step. A choice by the user is written to PerformanceSetting, and the setting's preferenceChanged
 * moves the current choice back. The choices are rebuilt on every language change.
 */
#include "ui/header/performance_mode_toggle.h"

#include "ui/i18n/i18n.h"
#include "ui/preferences/performance_setting.h"

namespace linewright::ui {
namespace {

// Choice order: Auto, On, Off.
int indexOf(PerformancePreference preference) {
  switch (preference) {
    case PerformancePreference::Auto: return 0;
    case PerformancePreference::On: return 1;
    case PerformancePreference::Off: return 2;
  }
  // Reached only for a value outside the three enumerators; it falls back to Auto's index.
  return 0;
}

PerformancePreference preferenceAt(int index) {
  // Any index other than 1 or 2, for example -1, maps to Auto.
  return index == 1 ? PerformancePreference::On : index == 2 ? PerformancePreference::Off : PerformancePreference::Auto;
}

}  // namespace

PerformanceModeToggle::PerformanceModeToggle(PerformanceSetting& setting, I18n& i18n, QWidget* parent)
    : ChoiceGroup(ArrowKeys::MoveFocusOnly, parent), m_setting(setting), m_i18n(i18n) {
  setObjectName(QStringLiteral("PerformanceModeToggle"));
  // Choices must exist before setCurrent can mark one of them.
  retranslate();
  setCurrent(indexOf(setting.preference()));
  connect(this, &ChoiceGroup::chosen, this, [this](int index) { m_setting.setPreference(preferenceAt(index)); });
  connect(&setting, &PerformanceSetting::preferenceChanged, this,
          [this](PerformancePreference preference) { setCurrent(indexOf(preference)); });
  connect(&i18n, &I18n::languageChanged, this, [this] { retranslate(); });
}

void PerformanceModeToggle::retranslate() {
  const QString label = m_i18n.t(QStringLiteral("performanceMode.label"));
  setGroupLabel(label, label);
  setChoices({
      {m_i18n.t(QStringLiteral("performanceMode.auto")), m_i18n.t(QStringLiteral("performanceMode.autoDescription")), {}},
      {m_i18n.t(QStringLiteral("performanceMode.on")), m_i18n.t(QStringLiteral("performanceMode.onDescription")), {}},
      {m_i18n.t(QStringLiteral("performanceMode.off")), m_i18n.t(QStringLiteral("performanceMode.offDescription")), {}},
  });
}

}  // namespace linewright::ui
