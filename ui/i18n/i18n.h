#pragma once
// The interface language: start-up detection, look-up of texts by dotted key with English
// fallback, switching and remembering the language, and the text direction that follows it.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/i18n/catalogue.h"

namespace linewright::ui {

class PreferenceStore;

using TextValues = QHash<QString, QString>;

class I18n : public QObject {
  Q_OBJECT
 public:
  // `catalogueDirectory` empty: the catalogues built into the program.
  explicit I18n(PreferenceStore& store, QString catalogueDirectory = QString(), QObject* parent = nullptr);

  // Sets the catalogue up once: stored language, then `systemLanguages` in order, else "en";
  // stores the result and announces language and direction. Later calls only return true.
  // False when the English catalogue itself cannot be loaded (look-ups then give defaults or keys).
  bool initI18n(const QStringList& systemLanguages);
  bool isInitialised() const { return m_initialised; }

  // One of the ten codes; "en" before set-up.
  QString language() const { return m_language; }
  Qt::LayoutDirection layoutDirection() const;

  // Current language, then English, then `defaultText`, then the key itself; before set-up the
  // default or the key. Placeholders are filled afterwards.
  QString t(const QString& key, const TextValues& values = {}, const QString& defaultText = QString()) const;
  // The same look-up in English whatever the current language.
  QString tEnglish(const QString& key, const TextValues& values = {}, const QString& defaultText = QString()) const;

  // Switches to `code` (normalised), stores it and announces the change; false when set-up has
  // not run (the previous language then stays).
  bool changeLanguage(const QString& code);

  // Remembers a language picked during the start-up screens (normalised, "en" when unknown).
  void setStoredLanguageForAfterStartup(const QString& code);
  // Takes and clears the remembered code; switches to it when it differs from the current one.
  void applyStoredLanguageAfterStartup();
  bool hasStoredLanguageForAfterStartup() const { return !m_afterStartup.isEmpty(); }

 signals:
  void languageChanged(const QString& code);
  void layoutDirectionChanged(Qt::LayoutDirection direction);

 private:
  const Catalogue& catalogueFor(const QString& code) const;
  void switchTo(const QString& code);

  PreferenceStore& m_store;
  QString m_directory;
  QString m_language = QStringLiteral("en");
  QString m_afterStartup;
  bool m_initialised = false;
  bool m_announced = false;
  Catalogue m_english;
  mutable QHash<QString, Catalogue> m_catalogues;
};

// The application's instance (null until the application installs one) and a look-up through it
// that gives the default or the key while there is none.
I18n* i18n();
void setI18n(I18n* instance);
QString lookUp(const QString& key, const TextValues& values = {}, const QString& defaultText = QString());
// A label and its value as the current language joins them ("common.labelValue": "Size: 12",
// "Taille : 12", "サイズ：12"), and a label before its field ("common.labelColon": "Width:").
// Through `i18n`, or the application's instance when null.
QString labelValue(const QString& label, const QString& value, const I18n* i18n = nullptr);
QString labelColon(const QString& label, const I18n* i18n = nullptr);

}  // namespace linewright::ui
