/*
 * Builds a labelled drop-down of the supported languages and keeps it in step with I18n in both
 * directions. A user's choice goes to I18n::changeLanguage, and I18n's languageChanged comes back
 * through refresh, which retranslates the label and reselects the current code without raising the
 * box's signals.
 */
#include "ui/header/language_switcher.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"
#include "ui/i18n/languages.h"
#include "ui/theme/header_scaling.h"

namespace linewright::ui {

LanguageSwitcher::LanguageSwitcher(I18n& i18n, QWidget* parent) : QWidget(parent), m_i18n(i18n) {
  setObjectName(QStringLiteral("LanguageSwitcher"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_label = new QLabel(this);
  m_label->setProperty("role", "settingsLabel");
  m_combo = new QComboBox(this);
  m_label->setBuddy(m_combo);
  column->addWidget(m_label);
  column->addWidget(m_combo);
  for (const QString& code : supportedLanguages()) {
    // The item data holds the code, so the activation handler reads the language back from the
    // entry rather than from its shown text.
    m_combo->addItem(languageFlag(code) + QLatin1Char(' ') + languageName(code), code);
  }
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    const QString code = m_combo->itemData(index).toString();
    // Re-choosing the current language skips changeLanguage; the comparison uses the normalised
    // code.
    if (code != normalizeLanguageCode(m_i18n.language())) m_i18n.changeLanguage(code);
  });
  connect(&i18n, &I18n::languageChanged, this, [this] { refresh(); });
  refresh();
  setScale(1.0);
}

void LanguageSwitcher::refresh() {
  // "Language" also when the catalogue has no text for it.
  const QString label = m_i18n.t(QStringLiteral("common.language"), {}, QStringLiteral("Language"));
  m_label->setText(label);
  m_combo->setAccessibleName(label);
  m_combo->setToolTip(label);
  const QSignalBlocker block(m_combo);
  // A code missing from the list gives index -1, which leaves the box with no current entry.
  m_combo->setCurrentIndex(int(supportedLanguages().indexOf(normalizeLanguageCode(m_i18n.language()))));
}

void LanguageSwitcher::setScale(double scale) {
  m_combo->setStyleSheet(headerControlSheet(scale));
  m_combo->setMinimumHeight(headerControlMinHeight(scale));
  m_label->setStyleSheet(headerLabelSheet(scale));
}

}  // namespace linewright::ui
