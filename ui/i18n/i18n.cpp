/*
 * Owns the current language, answers text look-ups and announces language and direction changes.
 * initI18n must run first: it loads English, then switches to the detected language. Every switch
 * goes through switchTo, which stores the code and emits the signals. Other catalogues are loaded
 * on first use and cached in m_catalogues. A global pointer set by setI18n lets the free functions
 * look texts up without an instance at hand.
 */
#include "ui/i18n/i18n.h"

#include "src/log/log.h"
#include "ui/i18n/languages.h"
#include "ui/preferences/preference_store.h"

namespace linewright::ui {
namespace {

constexpr const char* LOG_TARGET = "linewright::ui::i18n";

I18n*& instanceSlot() {
  static I18n* instance = nullptr;
  return instance;
}

}  // namespace

I18n::I18n(PreferenceStore& store, QString catalogueDirectory, QObject* parent)
    : QObject(parent), m_store(store), m_directory(std::move(catalogueDirectory)) {}

bool I18n::initI18n(const QStringList& systemLanguages) {
  // English must load, because every other catalogue falls back to it.
  if (m_initialised) return true;
  auto english = Catalogue::load(QStringLiteral("en"), m_directory);
  if (!english) {
    log::error(LOG_TARGET, "Failed to initialize i18n:", {log::field("cause", english.error())});
    return false;
  }
  m_english = std::move(english.value());
  m_initialised = true;
  const QString stored = m_store.read(QLatin1String(LANGUAGE_STORAGE_KEY)).value_or(QString());
  // switchTo runs after m_initialised is set, so listeners reached by its signals can already look
  // texts up.
  switchTo(normalizeLanguageCode(detectLanguage(stored, systemLanguages)));
  return true;
}

Qt::LayoutDirection I18n::layoutDirection() const {
  return isRightToLeft(m_language) ? Qt::RightToLeft : Qt::LeftToRight;
}

const Catalogue& I18n::catalogueFor(const QString& code) const {
  if (code == QLatin1String("en")) return m_english;
  auto it = m_catalogues.find(code);
  if (it != m_catalogues.end()) return *it;
  // A missing or unreadable catalogue is cached as a copy of English, so its warning is logged
  // only once per code.
  Catalogue catalogue = m_english;
  if (!Catalogue::exists(code, m_directory)) {
    log::warn(LOG_TARGET, QStringLiteral("Translation file not found for language: %1, falling back to English")
                              .arg(code).toStdString());
  } else if (auto loaded = Catalogue::load(code, m_directory); loaded) {
    catalogue = std::move(loaded.value());
  } else {
    log::warn(LOG_TARGET, QStringLiteral("Failed to load translation for %1:").arg(code).toStdString(),
              {log::field("cause", loaded.error())});
  }
  // The cache is mutable, so this const look-up can fill it.
  return *m_catalogues.insert(code, std::move(catalogue));
}

QString I18n::t(const QString& key, const TextValues& values, const QString& defaultText) const {
  QString text;
  if (m_initialised) {
    text = catalogueFor(m_language).text(key);
    // A key missing from the current language's catalogue falls back to English; before set-up
    // both steps are skipped.
    if (text.isNull()) text = m_english.text(key);
  }
  // With no text and no default, the key itself is shown, for example "theme.label".
  if (text.isNull()) text = defaultText.isNull() ? key : defaultText;
  return fillPlaceholders(text, values);
}

QString I18n::tEnglish(const QString& key, const TextValues& values, const QString& defaultText) const {
  QString text = m_initialised ? m_english.text(key) : QString();
  if (text.isNull()) text = defaultText.isNull() ? key : defaultText;
  return fillPlaceholders(text, values);
}

bool I18n::changeLanguage(const QString& code) {
  if (!m_initialised) {
    log::warn(LOG_TARGET, "[App] Failed to change language:", {log::field("cause", "catalogue not set up")});
    return false;
  }
  switchTo(normalizeLanguageCode(code));
  return true;
}

void I18n::switchTo(const QString& code) {
  catalogueFor(code);  // load now so a missing file is reported at the switch, not at first draw
  // Computed before m_language changes: switching from "ar" to "en" flips the direction; between
  // two left-to-right languages it stays.
  const bool directionChanged = isRightToLeft(code) != isRightToLeft(m_language);
  const bool changed = code != m_language;
  m_language = code;
  // The code is written even when it is unchanged.
  m_store.write(QLatin1String(LANGUAGE_STORAGE_KEY), code);
  // Announced even when unchanged at set-up, so views take the direction of the first language.
  if (changed || directionChanged || !m_announced) {
    m_announced = true;
    emit layoutDirectionChanged(layoutDirection());
    emit languageChanged(code);
  }
}

void I18n::setStoredLanguageForAfterStartup(const QString& code) {
  m_afterStartup = normalizeLanguageCode(code);
}

void I18n::applyStoredLanguageAfterStartup() {
  const QString code = m_afterStartup;
  // The code is cleared before the switch, so a failed attempt is not tried again.
  m_afterStartup.clear();
  if (code.isEmpty() || code == m_language) return;
  if (!changeLanguage(code)) {
    log::warn(LOG_TARGET, "[App] Failed to apply stored language after startup:");
  }
}

I18n* i18n() { return instanceSlot(); }
void setI18n(I18n* instance) { instanceSlot() = instance; }

QString lookUp(const QString& key, const TextValues& values, const QString& defaultText) {
  if (I18n* instance = i18n()) return instance->t(key, values, defaultText);
  // With no instance, only the default or the key, with its placeholders filled, is returned.
  return fillPlaceholders(defaultText.isNull() ? key : defaultText, values);
}

QString labelValue(const QString& label, const QString& value, const I18n* texts) {
  const TextValues values{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
  return texts ? texts->t(QStringLiteral("common.labelValue"), values) : lookUp(QStringLiteral("common.labelValue"), values);
}

QString labelColon(const QString& label, const I18n* texts) {
  const TextValues values{{QStringLiteral("label"), label}};
  return texts ? texts->t(QStringLiteral("common.labelColon"), values) : lookUp(QStringLiteral("common.labelColon"), values);
}

}  // namespace linewright::ui
