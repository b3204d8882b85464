/*
 * Keeps the intro choice in memory, read once from the store at construction, and writes it back
 * with a signal only when setPlaysIntro actually changes it.
 */
#include "ui/preferences/intro_setting.h"

#include "ui/preferences/preference_store.h"

namespace linewright::ui {

IntroSetting::IntroSetting(PreferenceStore& store, QObject* parent) : QObject(parent), m_store(store) {
  m_plays = m_store.read(QLatin1String(INTRO_STORAGE_KEY)) != QStringLiteral("false");
}

void IntroSetting::setPlaysIntro(bool plays) {
  if (plays == m_plays) return;
  m_plays = plays;
  m_store.write(QLatin1String(INTRO_STORAGE_KEY), plays ? QStringLiteral("true") : QStringLiteral("false"));
  emit playsIntroChanged(plays);
}

}  // namespace linewright::ui
