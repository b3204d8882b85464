/*
 * Test doubles for the startup media interfaces, driven by the test's clock instead of real
 * playback. FakeMedia is the factory the flow calls; it keeps a raw pointer to the last player it
 * created and runs an optional configure hook on it first. Tests use these pointers to inspect
 * call counts or to push events such as reportCanPlay, fail or a late ended. Public fields are
 * both the knobs tests set and the record they check.
 */
#pragma once
// Fake media players for the start-up tests. The video plays on the test's ManualClock:
// once started it presents a frame every `frameGapMs` and moves its position by `positionPerFrameMs`
// per frame, reporting the position every 100 ms and the end at `durationMs`.

#include <QImage>
#include <memory>
#include <vector>

#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"

namespace linewright::testing {

class FakeAudioPlayer : public ui::StartupAudioPlayer {
 public:
  void setSource(const QString& path) override { source = path; }
  void setVolume(double v) override { volume = v; }
  void setLooping(bool on) override { looping = on; }
  void setMuted(bool on) override { muted = on; }
  bool play() override {
    ++playCalls;
    // Without a loaded source, play is refused and the state stays as it was; playCalls still
    // counts the attempt.
    if (!loaded) return false;
    playing = State::Playing;
    return true;
  }
  void pause() override { playing = State::Paused; }
  State state() const override { return playing; }
  bool canPlay() const override { return loaded; }

  void reportCanPlay() {
    loaded = true;
    emit canPlayReported();
  }
  // Only emits; loaded keeps its value.
  void failLoading(const QString& message) { emit loadFailed(message); }

  QString source;
  double volume = 1;
  bool looping = false;
  bool muted = false;
  bool loaded = true;
  int playCalls = 0;
  State playing = State::Stopped;
};

class FakeVideoPlayer : public ui::StartupVideoPlayer {
 public:
  explicit FakeVideoPlayer(ui::Clock& clock) : m_clock(clock) {}
  void setSource(const QString& path) override {
    source = path;
    // With loadsAtOnce cleared, canPlay stays false until reportCanPlay, which lets tests hold the
    // flow waiting.
    if (loadsAtOnce) loaded = true;
  }
  bool canPlay() const override { return loaded; }
  bool playFromStart() override {
    ++playCalls;
    // A refusal returns before position or timer change.
    if (refusePlay) return false;
    position = 0;
    m_sinceReport = 0;
    // Replaces any earlier repeating timer; step() advances playback on each tick.
    m_timer = m_clock.repeating(frameGapMs, [this] { step(); });
    return true;
  }
  void stop() override {
    ++stopCalls;
    m_timer.reset();
  }
  qint64 positionMs() const override { return position; }
  qint64 durationMs() const override { return durationMs_; }
  QImage currentFrame() override { return QImage(); }

  void reportCanPlay() {
    loaded = true;
    emit canPlayReported();
  }
  void fail(int code, const QString& message) {
    // The timer goes first, so no frame arrives after the error.
    m_timer.reset();
    emit errorOccurred(code, message);
  }
  bool playingNow() const { return m_timer && m_timer->isActive(); }

  QString source;
  bool loadsAtOnce = true;
  bool loaded = false;
  bool refusePlay = false;
  int playCalls = 0;
  int stopCalls = 0;
  int frameGapMs = 33;
  int positionPerFrameMs = 33;
  qint64 durationMs_ = 9570;
  qint64 position = 0;

 private:
  void step() {
    // Clamped to the duration. With the defaults, 33 ms frames reach 9570 exactly on frame 290,
    // which is 9570 ms of clock time after play.
    position = std::min(durationMs_, position + positionPerFrameMs);
    emit framePresented();
    m_sinceReport += frameGapMs;
    // With 33 ms frames, the gap reaches 132 on the fourth frame, so positions are reported
    // roughly every 132 ms, and the final position is always reported.
    if (m_sinceReport >= 100 || position >= durationMs_) {
      m_sinceReport = 0;
      emit positionChanged(position);
    }
    if (position >= durationMs_) {
      m_timer.reset();
      emit ended();
    }
  }

  ui::Clock& m_clock;
  std::unique_ptr<ui::ClockTimer> m_timer;
  int m_sinceReport = 0;
};

class FakeMedia : public ui::StartupMedia {
 public:
  explicit FakeMedia(ui::Clock& clock) : m_clock(clock) {}
  std::unique_ptr<ui::StartupAudioPlayer> createAudioPlayer() override {
    auto player = std::make_unique<FakeAudioPlayer>();
    // The caller owns the player; this pointer is only for inspection and stays nullptr until the
    // flow asks for a player, which tests use to show no player was made.
    audio = player.get();
    // The hook runs before the player is returned, so the flow only ever sees the configured fake.
    if (configureAudio) configureAudio(*player);
    return player;
  }
  std::unique_ptr<ui::StartupVideoPlayer> createVideoPlayer() override {
    auto player = std::make_unique<FakeVideoPlayer>(m_clock);
    video = player.get();
    if (configureVideo) configureVideo(*player);
    return player;
  }

  FakeAudioPlayer* audio = nullptr;
  FakeVideoPlayer* video = nullptr;
  std::function<void(FakeAudioPlayer&)> configureAudio;
  std::function<void(FakeVideoPlayer&)> configureVideo;

 private:
  ui::Clock& m_clock;
};

}  // namespace linewright::testing
