/*
 * Shows the mute state as two choices, 0 for sound on and 1 for muted. It writes user choices to
 * SoundSetting and follows the setting's mutedChanged.
 */
#include "ui/header/sound_toggle.h"

#include "ui/i18n/i18n.h"
#include "ui/preferences/sound_setting.h"

namespace linewright::ui {

SoundToggle::SoundToggle(SoundSetting& setting, I18n& i18n, QWidget* parent)
    : ChoiceGroup(ArrowKeys::MoveAndChoose, parent), m_setting(setting), m_i18n(i18n) {
  setObjectName(QStringLiteral("SoundToggle"));
  retranslate();
  setCurrent(setting.muted() ? 1 : 0);
  connect(this, &ChoiceGroup::chosen, this, [this](int index) {
    const bool wantMuted = index == 1;
    // Writes only when the wanted state differs from the stored one.
    if (wantMuted != m_setting.muted()) m_setting.setMuted(wantMuted);
  });
  connect(&setting, &SoundSetting::mutedChanged, this, [this](bool muted) { setCurrent(muted ? 1 : 0); });
  connect(&i18n, &I18n::languageChanged, this, [this] { retranslate(); });
}

void SoundToggle::retranslate() {
  const QString label = m_i18n.t(QStringLiteral("header.soundLabel"));
  setGroupLabel(label, label);
  setChoices({
      {m_i18n.t(QStringLiteral("header.soundOn")), m_i18n.t(QStringLiteral("header.soundOnDescription")), {}},
      {m_i18n.t(QStringLiteral("header.soundOff")), m_i18n.t(QStringLiteral("header.soundOffDescription")), {}},
  });
}

}  // namespace linewright::ui
