#pragma once
// The per-user store of the five remembered choices: text values under text keys.
// Reading or writing may fail; callers then keep their defaults and carry on silently.

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace linewright::ui {

inline constexpr const char* THEME_STORAGE_KEY = "orvel-template-theme-preference";
inline constexpr const char* PERFORMANCE_STORAGE_KEY = "orvel-template-performance-preference";
inline constexpr const char* LANGUAGE_STORAGE_KEY = "orvel-template-language";
inline constexpr const char* SIDEBAR_WIDTH_STORAGE_KEY = "orvel-template-sidebar-widths";
inline constexpr const char* STARTUP_SOUND_STORAGE_KEY = "orvel-template-startup-sound-enabled-v2";
inline constexpr const char* INTRO_STORAGE_KEY = "linewright-play-intro";

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  // Stored text of `key`; nullopt when absent, when the store cannot be read or for a foreign key.
  virtual std::optional<QString> read(const QString& key) const = 0;
  // Stores `value`; false when the store cannot be written or the key is not one of the five.
  virtual bool write(const QString& key, const QString& value) = 0;
};

// True for the five keys above; the store holds nothing else.
bool isPreferenceKey(const QString& key);

// QSettings in the user's configuration folder (INI format, organisation and application
// "Linewright"); `fileName` overrides the location (tests, portable set-ups).
std::unique_ptr<PreferenceStore> makeSettingsPreferenceStore(const QString& fileName = QString());

// In memory, for tests: `failing` makes every read give nothing and every write fail.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  std::optional<QString> read(const QString& key) const override;
  bool write(const QString& key, const QString& value) override;
  void setFailing(bool failing) { m_failing = failing; }
  const QHash<QString, QString>& values() const { return m_values; }
  int writeCount() const { return m_writes; }

 private:
  QHash<QString, QString> m_values;
  bool m_failing = false;
  int m_writes = 0;
};

// The application's one store; until set, a store that holds nothing and writes nothing.
PreferenceStore& preferenceStore();
void setPreferenceStore(std::unique_ptr<PreferenceStore> store);

}  // namespace linewright::ui
