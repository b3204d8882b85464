#pragma once
// The two media players of the start-up screens, as interfaces: the program plays through Qt
// Multimedia (makeQtStartupMedia); tests drive fakes that emit the same signals.

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

namespace linewright::ui {

// The start-up sound's player.
class StartupAudioPlayer : public QObject {
  Q_OBJECT
 public:
  enum class State { Stopped, Playing, Paused };
  using QObject::QObject;

  // Starts loading the file at `path`.
  virtual void setSource(const QString& path) = 0;
  virtual void setVolume(double volume) = 0;  // 0..1
  virtual void setLooping(bool looping) = 0;
  virtual void setMuted(bool muted) = 0;
  // Asks the player to start; false when it refuses at once (not loaded yet, or failed).
  virtual bool play() = 0;
  virtual void pause() = 0;
  virtual State state() const = 0;
  // True once the media is loaded far enough to play.
  virtual bool canPlay() const = 0;

 signals:
  void canPlayReported();
  void loadFailed(const QString& message);
};

// The intro video's player. Error codes: 1 aborted, 2 network, 3 decode, 4 not supported or not found.
class StartupVideoPlayer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Starts loading the file at `path`; it plays without sound.
  virtual void setSource(const QString& path) = 0;
  virtual bool canPlay() const = 0;
  // Plays from the beginning; false when playback is refused.
  virtual bool playFromStart() = 0;
  virtual void stop() = 0;
  virtual qint64 positionMs() const = 0;
  virtual qint64 durationMs() const = 0;  // 0 while unknown
  // The frame on screen now; null before the first one.
  virtual QImage currentFrame() = 0;

 signals:
  void canPlayReported();
  void positionChanged(qint64 positionMs);
  // A new frame was handed over for display (the presented-frame clock of the lag rule).
  void framePresented();
  void ended();
  void errorOccurred(int code, const QString& message);
};

class StartupMedia {
 public:
  virtual ~StartupMedia() = default;
  virtual std::unique_ptr<StartupAudioPlayer> createAudioPlayer() = 0;
  virtual std::unique_ptr<StartupVideoPlayer> createVideoPlayer() = 0;
};

// Qt Multimedia players (GStreamer on Linux).
std::unique_ptr<StartupMedia> makeQtStartupMedia();

// "MEDIA_ERR_DECODE - Video decoding error" and the like for codes 1..4; the code itself otherwise.
QString mediaErrorDescription(int code);

}  // namespace linewright::ui
