#pragma once
// The intro video screen: black, fading in over 0.3 s, showing intro.mp4 fitted to the window
// without sound. It completes at the end of the video, when the video lags (12 gaps over 100 ms
// between presented frames, counted from 2.5 s after playback started while the video is still
// before 4 s), 600 ms after a playback error (which is also reported at once), or after 60 s.
// During the last second it fades out. It completes at most once per showing; hiding it stops
// every timer, and 350 ms later its fading state is cleared.

#include <QImage>
#include <QWidget>
#include <memory>

namespace linewright::ui {

class Clock;
class StartupMedia;
class ClockTimer;
class StartupVideoPlayer;

class LaunchAnimation : public QWidget {
  Q_OBJECT
 public:
  // `videoFile` empty: the shipped intro.mp4.
  LaunchAnimation(Clock& clock, StartupMedia& media, QWidget* parent = nullptr,
                  const QString& videoFile = QString());
  ~LaunchAnimation() override;

  // The system's reduced-motion wish: the fades are instant.
  void setReducedMotion(bool reduced) { m_reducedMotion = reduced; }
  // Makes the player and starts loading the video (at the latest when the screen opens).
  void preload();

  void open();
  void close();
  bool isOpen() const { return m_open; }

  bool fading() const { return m_fading; }
  int lagCount() const { return m_lags; }
  StartupVideoPlayer* player() const { return m_player.get(); }

 signals:
  // At most once per showing: the video ended, was skipped, failed (after 600 ms) or timed out.
  void completed();
  // A playback error, at once; `reason` is "media-error" or "playback-error".
  void videoError(const QString& reason);

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Escape, Enter, Space or a click (a touch arrives as one) skips the rest of the video.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void startPlayback();
  void onPosition(qint64 positionMs);
  void onFrame();
  void fail(const QString& reason, int code, const QString& message);
  void complete();
  void stopTimers();

  Clock& m_clock;
  StartupMedia& m_media;
  QString m_videoFile;
  std::unique_ptr<StartupVideoPlayer> m_player;
  std::unique_ptr<ClockTimer> m_guardTimer, m_fallbackTimer, m_clearFadeTimer, m_frameTimer;
  bool m_open = false;
  bool m_completed = false;
  bool m_reducedMotion = false;
  bool m_missing = false;    // no video file to play
  int m_pendingErrorCode = 0;  // a load error that came before the screen opened
  QString m_pendingErrorMessage;
  bool m_playing = false;
  bool m_fading = false;
  bool m_hasFrame = false;
  int m_lags = 0;
  qint64 m_openedAt = 0;
  qint64 m_playStartedAt = 0;
  qint64 m_lastFrameAt = -1;
  qint64 m_fadeStartedAt = 0;
};

}  // namespace linewright::ui
