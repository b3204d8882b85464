/*
 * Keeps the mute flag, read once as the inverse of the stored sound-enabled text, and writes
 * "true" or "false" back only when setMuted changes it, then emits mutedChanged.
 */
#include "ui/preferences/sound_setting.h"

#include "ui/preferences/preference_rules.h"
#include "ui/preferences/preference_store.h"

namespace linewright::ui {

SoundSetting::SoundSetting(PreferenceStore& store, QObject* parent)
    : QObject(parent), m_store(store) {
  m_muted = !startupSoundEnabled(m_store.read(QLatin1String(STARTUP_SOUND_STORAGE_KEY)));
}

void SoundSetting::setMuted(bool muted) {
  if (muted == m_muted) return;
  m_muted = muted;
  m_store.write(QLatin1String(STARTUP_SOUND_STORAGE_KEY), startupSoundText(!muted));
  emit mutedChanged(muted);
}

}  // namespace linewright::ui
