#pragma once
// Whether the start-up sound is muted, held once for the whole application and stored on every
// change. The start-up audio owner listens to mutedChanged to pause or resume its player.

#include <QObject>

namespace linewright::ui {

class PreferenceStore;

class SoundSetting : public QObject {
  Q_OBJECT
 public:
  // Reads the stored choice: "false" starts muted, anything else with sound.
  explicit SoundSetting(PreferenceStore& store, QObject* parent = nullptr);

  bool muted() const { return m_muted; }
  // Stores the choice (setStartupSoundEnabled with !muted); no change, no write.
  void setMuted(bool muted);
  void toggleMute() { setMuted(!m_muted); }

 signals:
  void mutedChanged(bool muted);

 private:
  PreferenceStore& m_store;
  bool m_muted = false;
};

}  // namespace linewright::ui
