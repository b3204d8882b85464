/*
 * Preference stores behind one abstract interface: a QSettings INI store for real use, an
 * in-memory one for tests and a null one that stays in place until setPreferenceStore installs
 * another. Writes to all three are refused for any key outside isPreferenceKey's fixed list.
 */
#include "ui/preferences/preference_store.h"

#include <QSettings>

namespace linewright::ui {
namespace {

class SettingsPreferenceStore final : public PreferenceStore {
 public:
  explicit SettingsPreferenceStore(const QString& fileName)
      : m_settings(fileName.isEmpty()
                       ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                     QStringLiteral("Linewright"), QStringLiteral("Linewright"))
                       : std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

  std::optional<QString> read(const QString& key) const override {
    // QSettings reports an unreadable file as a status rather than failing the call, so the status
    // is checked before every read.
    if (!isPreferenceKey(key) || m_settings->status() == QSettings::AccessError) return std::nullopt;
    const QVariant value = m_settings->value(sectionKey(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString();
  }

  bool write(const QString& key, const QString& value) override {
    if (!isPreferenceKey(key)) return false;
    // Settings often write back what they read; an unchanged value needs no trip to the disk.
    if (m_settings->status() == QSettings::NoError && m_settings->value(sectionKey(key)) == QVariant(value)) return true;
    m_settings->setValue(sectionKey(key), value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
  }

 private:
  // Keys live in one group so the INI file reads as a plain list of the five choices.
  static QString sectionKey(const QString& key) { return QStringLiteral("preferences/") + key; }

  std::unique_ptr<QSettings> m_settings;
};

class NullPreferenceStore final : public PreferenceStore {
 public:
  std::optional<QString> read(const QString&) const override { return std::nullopt; }
  bool write(const QString&, const QString&) override { return false; }
};

std::unique_ptr<PreferenceStore>& storeSlot() {
  // Function-local static, so preferenceStore() always has an object; before set-up reads give
  // nullopt and writes are dropped.
  static std::unique_ptr<PreferenceStore> store = std::make_unique<NullPreferenceStore>();
  return store;
}

}  // namespace

bool isPreferenceKey(const QString& key) {
  for (const char* known : {THEME_STORAGE_KEY, PERFORMANCE_STORAGE_KEY, LANGUAGE_STORAGE_KEY,
                            SIDEBAR_WIDTH_STORAGE_KEY, STARTUP_SOUND_STORAGE_KEY, INTRO_STORAGE_KEY}) {
    if (key == QLatin1String(known)) return true;
  }
  return false;
}

std::unique_ptr<PreferenceStore> makeSettingsPreferenceStore(const QString& fileName) {
  return std::make_unique<SettingsPreferenceStore>(fileName);
}

std::optional<QString> MemoryPreferenceStore::read(const QString& key) const {
  // No key check is needed on read: only write inserts, and write refuses foreign keys.
  if (m_failing || !m_values.contains(key)) return std::nullopt;
  return m_values.value(key);
}

bool MemoryPreferenceStore::write(const QString& key, const QString& value) {
  if (m_failing || !isPreferenceKey(key)) return false;
  m_values.insert(key, value);
  // Counts only accepted writes; failing or refused writes leave the count alone.
  ++m_writes;
  return true;
}

PreferenceStore& preferenceStore() { return *storeSlot(); }

void setPreferenceStore(std::unique_ptr<PreferenceStore> store) {
  // A null pointer is ignored, keeping the current store instead of leaving preferenceStore() with
  // nothing to return.
  if (store) storeSlot() = std::move(store);
}

}  // namespace linewright::ui
