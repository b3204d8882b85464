// The start-up players on Qt Multimedia. Qt's errors map onto the video screen's codes:
// network 2; a resource that loads but cannot be decoded or streamed 3; an unsupported format or
// a refused file 4. A file that does not exist never reaches the player (the screen checks first).

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

#include "ui/startup/startup_media.h"

namespace linewright::ui {
namespace {

bool loaded(QMediaPlayer::MediaStatus status) {
  return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
         status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
}

// Making a media player loads the media framework and its plug-ins, which takes longer than the
// splash's first frame: the player is made when the sound is first asked to play, and the
// settings given before are applied then.
class QtAudioPlayer : public StartupAudioPlayer {
 public:
  ~QtAudioPlayer() override {
    if (!m_player) return;
    // Take the pipeline down while the output it plays into still exists.
    m_player->disconnect(this);
    m_player->stop();
    m_player->setAudioOutput(nullptr);
    m_player.reset();
  }
  void setSource(const QString& path) override {
    m_source = path;
    if (m_player) m_player->setSource(QUrl::fromLocalFile(path));
  }
  void setVolume(double volume) override {
    m_volume = volume;
    if (m_output) m_output->setVolume(float(volume));
  }
  void setLooping(bool looping) override {
    m_looping = looping;
    if (m_player) m_player->setLoops(looping ? QMediaPlayer::Infinite : 1);
  }
  void setMuted(bool muted) override {
    m_muted = muted;
    if (m_output) m_output->setMuted(muted);
  }
  bool play() override {
    ensure();
    if (!canPlay() || m_player->error() != QMediaPlayer::NoError) return false;
    m_player->play();
    return true;
  }
  void pause() override {
    if (m_player) m_player->pause();
  }
  State state() const override {
    if (!m_player) return State::Stopped;
    switch (m_player->playbackState()) {
      case QMediaPlayer::PlayingState: return State::Playing;
      case QMediaPlayer::PausedState: return State::Paused;
      default: return State::Stopped;
    }
  }
  bool canPlay() const override { return m_player && loaded(m_player->mediaStatus()); }

 private:
  void ensure() {
    if (m_player) return;
    m_output = std::make_unique<QAudioOutput>();
    m_output->setVolume(float(m_volume));
    m_output->setMuted(m_muted);
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    m_player->setLoops(m_looping ? QMediaPlayer::Infinite : 1);
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::LoadedMedia) emit canPlayReported();
    });
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& message) { emit loadFailed(message); });
    if (!m_source.isEmpty()) m_player->setSource(QUrl::fromLocalFile(m_source));
  }

  QString m_source;
  double m_volume = 1.0;
  bool m_looping = false;
  bool m_muted = false;
  // The output outlives the player that refers to it.
  std::unique_ptr<QAudioOutput> m_output;
  std::unique_ptr<QMediaPlayer> m_player;
};

class QtVideoPlayer : public StartupVideoPlayer {
 public:
  QtVideoPlayer() {
    m_player.setVideoSink(&m_sink);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::LoadedMedia) emit canPlayReported();
      if (status == QMediaPlayer::EndOfMedia) emit ended();
    });
    connect(&m_player, &QMediaPlayer::positionChanged, this, &StartupVideoPlayer::positionChanged);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& message) {
      emit errorOccurred(codeFor(error), message);
    });
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
      m_frame = frame;
      m_image = QImage();
      emit framePresented();
    });
  }
  ~QtVideoPlayer() override {
    // Take the pipeline down while the sink it renders into still exists, and unhook the sink
    // so neither refers to the other afterwards.
    m_player.disconnect(this);
    m_sink.disconnect(this);
    m_player.stop();
    m_player.setVideoSink(nullptr);
  }
  void setSource(const QString& path) override { m_player.setSource(QUrl::fromLocalFile(path)); }
  bool canPlay() const override { return loaded(m_player.mediaStatus()); }
  bool playFromStart() override {
    if (m_player.error() != QMediaPlayer::NoError || m_player.mediaStatus() == QMediaPlayer::InvalidMedia) return false;
    m_player.setPosition(0);
    m_player.play();
    return true;
  }
  void stop() override { m_player.stop(); }
  qint64 positionMs() const override { return m_player.position(); }
  qint64 durationMs() const override { return m_player.duration(); }
  QImage currentFrame() override {
    if (m_image.isNull() && m_frame.isValid()) m_image = m_frame.toImage();
    return m_image;
  }

 private:
  static int codeFor(QMediaPlayer::Error error) {
    switch (error) {
      case QMediaPlayer::NetworkError: return 2;
      case QMediaPlayer::ResourceError: return 3;
      case QMediaPlayer::FormatError:
      case QMediaPlayer::AccessDeniedError: return 4;
      default: return 0;
    }
  }

  // The sink outlives the player that refers to it.
  QVideoSink m_sink;
  QMediaPlayer m_player;
  QVideoFrame m_frame;
  QImage m_image;
};

class QtStartupMedia : public StartupMedia {
 public:
  std::unique_ptr<StartupAudioPlayer> createAudioPlayer() override { return std::make_unique<QtAudioPlayer>(); }
  std::unique_ptr<StartupVideoPlayer> createVideoPlayer() override { return std::make_unique<QtVideoPlayer>(); }
};

}  // namespace

std::unique_ptr<StartupMedia> makeQtStartupMedia() { return std::make_unique<QtStartupMedia>(); }

}  // namespace linewright::ui
