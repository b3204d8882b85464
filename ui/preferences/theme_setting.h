#pragma once
// The theme preference, held once for the whole application. Until the main window's header is
// first shown the interface follows the system's appearance; from then on the stored preference.

#include <QObject>

#include "ui/preferences/preference_rules.h"

namespace linewright::ui {

class PreferenceStore;

class ThemeSetting : public QObject {
  Q_OBJECT
 public:
  ThemeSetting(PreferenceStore& store, bool systemDark, QObject* parent = nullptr);

  ThemePreference preference() const { return m_preference; }
  ResolvedTheme resolvedTheme() const { return m_resolved; }
  bool systemDark() const { return m_systemDark; }
  bool isActivated() const { return m_activated; }

  // Reads the stored preference, applies it and writes it back (a first run stores "auto").
  // Called when the header is first shown; later calls do nothing.
  void activate();
  // Applies and stores a new preference (also activates).
  void setPreference(ThemePreference preference);
  // Follows the system's dark appearance, live.
  void setSystemDark(bool dark);

 signals:
  void preferenceChanged(linewright::ui::ThemePreference preference);
  void resolvedThemeChanged(linewright::ui::ResolvedTheme theme);

 private:
  void apply();

  PreferenceStore& m_store;
  ThemePreference m_preference = ThemePreference::Auto;
  ResolvedTheme m_resolved = ResolvedTheme::Light;
  bool m_systemDark = false;
  bool m_activated = false;
};

}  // namespace linewright::ui
