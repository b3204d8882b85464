#pragma once
// The start-up sound's owner for the whole run: one player, made at start and reused, volume 0.7,
// looping. Playing is asked for once; muting silences and pauses the sound, unmuting resumes it
// if it had started. The muted flag is the application's one sound setting, so the header's
// sound control and the start-up mute button always agree.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace linewright::ui {

class SoundSetting;
class StartupAudioPlayer;
class Clock;
class StartupMedia;
class ClockTimer;

inline constexpr double STARTUP_SOUND_VOLUME = 0.7;
inline constexpr int SOUND_RETRY_WAIT_MS = 3000;
inline constexpr const char* NO_AUDIO_ELEMENT = "No audio element available";

// The sound files to try, in order, that exist beside the program (here only startup-splash.wav).
QStringList getStartupSoundPaths();
// False when the operating system asks for reduced motion.
bool shouldPlayStartupSound(bool systemReducedMotion);

class AudioProvider : public QObject {
  Q_OBJECT
 public:
  // Outcome of play(): `ok`, or the failure's message.
  using PlayDone = std::function<void(bool ok, const QString& error)>;

  // Makes the player for the first of `soundPaths` (none: no player, and play fails).
  AudioProvider(SoundSetting& sound, StartupMedia& media, Clock& clock,
                const QStringList& soundPaths = getStartupSoundPaths(), QObject* parent = nullptr);
  ~AudioProvider() override;

  // Starts the sound once for the run. A refused start waits for the player's "can play" report
  // or 3000 ms and tries once more; `done` reports the outcome (later requests report ok at once).
  void play(PlayDone done = {});
  bool playRequested() const { return m_playRequested; }

  bool muted() const;
  // Both store the sound preference.
  void setMuted(bool muted);
  void toggleMute();

  // Null when no sound file was found.
  StartupAudioPlayer* player() const { return m_player.get(); }

 signals:
  void mutedChanged(bool muted);

 private:
  void applyMuted(bool muted);
  void retry();
  void finishWait(bool ok, const QString& error);

  SoundSetting& m_sound;
  Clock& m_clock;
  std::unique_ptr<StartupAudioPlayer> m_player;
  std::unique_ptr<ClockTimer> m_retryTimer;
  PlayDone m_waiting;  // set while a retry is pending
  bool m_playRequested = false;
};

}  // namespace linewright::ui
