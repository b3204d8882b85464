/*
 * Resolves the theme preference against the system's dark flag, emitting resolvedThemeChanged only
 * when the result moves. Before activation the system alone decides; activate() or setPreference()
 * hands over to the preference, and every path ends in apply().
 */
#include "ui/preferences/theme_setting.h"

#include "ui/preferences/preference_store.h"

namespace linewright::ui {

ThemeSetting::ThemeSetting(PreferenceStore& store, bool systemDark, QObject* parent)
    : QObject(parent), m_store(store), m_systemDark(systemDark) {
  // Matches what apply() computes before activation, so the first apply() emits only on a real
  // change.
  m_resolved = systemDark ? ResolvedTheme::Dark : ResolvedTheme::Light;
}

void ThemeSetting::activate() {
  if (m_activated) return;
  m_activated = true;
  m_preference = parseThemePreference(m_store.read(QLatin1String(THEME_STORAGE_KEY)));
  m_store.write(QLatin1String(THEME_STORAGE_KEY), themePreferenceText(m_preference));
  // Emitted unconditionally so listeners learn the stored preference even when it equals the
  // default Auto.
  emit preferenceChanged(m_preference);
  apply();
}

void ThemeSetting::setPreference(ThemePreference preference) {
  m_activated = true;
  const bool changed = preference != m_preference;
  m_preference = preference;
  m_store.write(QLatin1String(THEME_STORAGE_KEY), themePreferenceText(preference));
  if (changed) emit preferenceChanged(preference);
  apply();
}

void ThemeSetting::setSystemDark(bool dark) {
  if (dark == m_systemDark) return;
  m_systemDark = dark;
  apply();
}

void ThemeSetting::apply() {
  const ResolvedTheme resolved =
      m_activated ? resolveTheme(m_preference, m_systemDark) : resolveTheme(ThemePreference::Auto, m_systemDark);
  if (resolved == m_resolved) return;
  m_resolved = resolved;
  emit resolvedThemeChanged(resolved);
}

}  // namespace linewright::ui
