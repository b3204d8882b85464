/*
 * Maps the three theme preferences onto choice indices 0 to 2 and keeps the choice group and
 * ThemeSetting in step. The symbols take their colours from the widget's palette, so retranslate
 * rebuilds them on every language change and on every palette change.
 */
#include "ui/header/theme_toggle.h"

#include <QEvent>

#include "ui/i18n/i18n.h"
#include "ui/preferences/theme_setting.h"
#include "ui/header/header_icons.h"

namespace linewright::ui {
namespace {

// Choice order: Light, Auto, Dark.
int indexOf(ThemePreference preference) {
  switch (preference) {
    case ThemePreference::Light: return 0;
    case ThemePreference::Auto: return 1;
    case ThemePreference::Dark: return 2;
  }
  // An unknown value falls back to Auto's index.
  return 1;
}

ThemePreference preferenceAt(int index) {
  // Any index other than 0 or 2 maps to Auto.
  return index == 0 ? ThemePreference::Light : index == 2 ? ThemePreference::Dark : ThemePreference::Auto;
}

}  // namespace

ThemeToggle::ThemeToggle(ThemeSetting& setting, I18n& i18n, QWidget* parent)
    : ChoiceGroup(ArrowKeys::MoveAndChoose, parent), m_setting(setting), m_i18n(i18n) {
  setObjectName(QStringLiteral("ThemeToggle"));
  retranslate();
  setCurrent(indexOf(setting.preference()));
  connect(this, &ChoiceGroup::chosen, this, [this](int index) { m_setting.setPreference(preferenceAt(index)); });
  connect(&setting, &ThemeSetting::preferenceChanged, this,
          [this](ThemePreference preference) { setCurrent(indexOf(preference)); });
  connect(&i18n, &I18n::languageChanged, this, [this] { retranslate(); });
}

void ThemeToggle::changeEvent(QEvent* event) {
  // Symbols follow the palette: redraw them when the theme changes.
  if (event->type() == QEvent::PaletteChange && !m_redrawing) {
    m_redrawing = true;
    retranslate();
    m_redrawing = false;
  }
  ChoiceGroup::changeEvent(event);
}

void ThemeToggle::retranslate() {
  // Unchecked symbols use the button text colour; checked ones use the highlighted text colour,
  // the colour shown on the chosen, highlighted choice.
  const QColor color = palette().color(QPalette::ButtonText);
  const QColor chosen = palette().color(QPalette::HighlightedText);
  setGroupLabel(m_i18n.t(QStringLiteral("theme.label")));
  setChoices({
      {m_i18n.t(QStringLiteral("theme.light")), m_i18n.t(QStringLiteral("theme.lightMode")), sunIcon(color, chosen)},
      {m_i18n.t(QStringLiteral("theme.auto")), m_i18n.t(QStringLiteral("theme.followSystemSetting")),
       autoThemeIcon(color, chosen)},
      {m_i18n.t(QStringLiteral("theme.dark")), m_i18n.t(QStringLiteral("theme.darkMode")), moonIcon(color, chosen)},
  });
}

}  // namespace linewright::ui
