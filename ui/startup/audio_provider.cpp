/*
 * Keeps the start-up sound's player and ties it to the shared sound setting. The constructor makes
 * the player only when a sound path exists, and from then on it forwards the setting's muted
 * changes to the player. play records the run's single request. When the player refuses to start
 * at once, the callback waits in m_waiting, and whichever comes first settles it: the player's
 * can-play report, a load failure or the 3000 ms timer, through retry or finishWait.
 */
#include "ui/startup/audio_provider.h"

#include "ui/preferences/sound_setting.h"
#include "ui/platform/data_files.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"

namespace linewright::ui {

QStringList getStartupSoundPaths() {
  QStringList paths;
  const QString wav = findDataFile(QStringLiteral("media/startup-splash.wav"));
  if (!wav.isEmpty()) paths << wav;
  return paths;
}

// The sound plays unless the system asks for reduced motion.
bool shouldPlayStartupSound(bool systemReducedMotion) { return !systemReducedMotion; }

AudioProvider::AudioProvider(SoundSetting& sound, StartupMedia& media, Clock& clock,
                             const QStringList& soundPaths, QObject* parent)
    : QObject(parent), m_sound(sound), m_clock(clock) {
  if (!soundPaths.isEmpty()) {
    m_player = media.createAudioPlayer();
    m_player->setVolume(STARTUP_SOUND_VOLUME);
    m_player->setLooping(true);
    // The player starts muted or not as the setting says, before the source is loaded.
    m_player->setMuted(m_sound.muted());
    m_player->setSource(soundPaths.first());
    connect(m_player.get(), &StartupAudioPlayer::canPlayReported, this, [this] {
      // Reports count only while a refused start is waiting.
      if (m_waiting) retry();
    });
    connect(m_player.get(), &StartupAudioPlayer::loadFailed, this, [this](const QString& message) {
      if (m_waiting) finishWait(false, message);
    });
  }
  connect(&m_sound, &SoundSetting::mutedChanged, this, [this](bool muted) {
    applyMuted(muted);
    emit mutedChanged(muted);
  });
}

AudioProvider::~AudioProvider() = default;

void AudioProvider::play(PlayDone done) {
  // A missing callback is replaced by one that does nothing, so the calls below need no null
  // checks.
  if (!done) done = [](bool, const QString&) {};
  if (!m_player) {
    done(false, QString::fromLatin1(NO_AUDIO_ELEMENT));
    return;
  }
  if (m_playRequested) {
    done(true, QString());
    return;
  }
  // Set before the attempt, so a later call reports ok even if this start ends up failing.
  m_playRequested = true;
  if (m_player->state() == StartupAudioPlayer::State::Playing) {
    done(true, QString());
    return;
  }
  // Reads the setting again, since it may have changed since construction.
  m_player->setMuted(m_sound.muted());
  if (m_player->play()) {
    done(true, QString());
    return;
  }
  m_waiting = std::move(done);
  // finishWait drops this handle once the wait is settled, whether by the timer or by a player
  // report.
  m_retryTimer = m_clock.singleShot(SOUND_RETRY_WAIT_MS, [this] { retry(); });
}

void AudioProvider::retry() {
  m_player->setMuted(m_sound.muted());
  if (m_player->play()) {
    finishWait(true, QString());
  } else {
    finishWait(false, QStringLiteral("The start-up sound could not be started"));
  }
}

void AudioProvider::finishWait(bool ok, const QString& error) {
  m_retryTimer.reset();
  // m_waiting is emptied before done runs, so a second report, such as the timer after a can-play
  // report, finds nothing left to settle.
  const PlayDone done = std::move(m_waiting);
  m_waiting = nullptr;
  if (done) done(ok, error);
}

bool AudioProvider::muted() const { return m_sound.muted(); }

void AudioProvider::setMuted(bool muted) { m_sound.setMuted(muted); }

void AudioProvider::toggleMute() { m_sound.toggleMute(); }

void AudioProvider::applyMuted(bool muted) {
  if (!m_player) return;
  m_player->setMuted(muted);
  if (muted) {
    if (m_player->state() == StartupAudioPlayer::State::Playing) m_player->pause();
  } else if (m_playRequested && m_player->state() == StartupAudioPlayer::State::Paused) {
    m_player->play();
  }
}

}  // namespace linewright::ui
