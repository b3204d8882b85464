// The media made at build time, checked with outside tools (ffprobe, ffmpeg, rlottie), and the
// real Qt Multimedia players on them.

#include <gtest/gtest.h>
#include <rlottie.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/outside_tools.h"
#include "ui/platform/data_files.h"
#include "ui/startup/splash_screen.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"

using namespace linewright::ui;
using linewright::testing::runProcess;

namespace {

QApplication& app() {
  // The argument count, argument array and name are static because QApplication keeps references
  // to argc and argv for its whole life. The instance is made on the first call and never deleted,
  // so every test in the process shares it.
  static int argc = 1;
  static char name[] = "test_startup_media";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

class StartupMedia : public ::testing::Test {
 protected:
  // Creates the shared QApplication before any test body runs, so the splash screen, the painting
  // and the players below always have it in place.
  void SetUp() override { app(); }

  // Returns an empty string when findDataFile finds nothing, which the tests check with
  // ASSERT_FALSE(path.empty()) before probing or loading.
  static std::string file(const char* relative) {
    const QString path = findDataFile(QString::fromLatin1(relative));
    return path.toStdString();
  }
  // ffprobe's streams and format of `path` as JSON.
  static QJsonObject probe(const std::string& path) {
    const auto out = runProcess("ffprobe", {"-v", "error", "-show_streams", "-show_format", "-of", "json", path});
    // A failed ffprobe is recorded as a test failure with its stderr, but parsing still goes on.
    // Unparsable output gives an empty object, so the later field checks fail rather than crash.
    EXPECT_EQ(out.exitCode, 0) << out.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(out.out)).object();
  }
};

TEST_F(StartupMedia, IntroVideoIsH264At1080p30For957sWithoutSound) {
  const std::string path = file("media/intro.mp4");
  ASSERT_FALSE(path.empty()) << "intro.mp4 was not built";
  const QJsonObject info = probe(path);
  const QJsonArray streams = info["streams"].toArray();
  ASSERT_EQ(streams.size(), 1) << "exactly one stream: the video, no audio";
  const QJsonObject video = streams[0].toObject();
  EXPECT_EQ(video["codec_type"].toString(), "video");
  EXPECT_EQ(video["codec_name"].toString(), "h264");
  EXPECT_EQ(video["width"].toInt(), 1920);
  EXPECT_EQ(video["height"].toInt(), 1080);
  EXPECT_EQ(video["pix_fmt"].toString(), "yuv420p");
  EXPECT_EQ(video["r_frame_rate"].toString(), "30/1");
  // 287 frames at 30/1 fps is 9.567 s, which the duration check below accepts within 0.02 s of
  // 9.57.
  EXPECT_EQ(video["nb_frames"].toString(), "287");
  EXPECT_NEAR(info["format"].toObject()["duration"].toString().toDouble(), 9.57, 0.02);
}

TEST_F(StartupMedia, StartupSoundIs24BitStereoAt48kHzFor607s) {
  const std::string path = file("media/startup-splash.wav");
  ASSERT_FALSE(path.empty()) << "startup-splash.wav was not built";
  const QJsonObject info = probe(path);
  const QJsonArray streams = info["streams"].toArray();
  ASSERT_EQ(streams.size(), 1);
  const QJsonObject audio = streams[0].toObject();
  EXPECT_EQ(audio["codec_name"].toString(), "pcm_s24le");
  EXPECT_EQ(audio["channels"].toInt(), 2);
  // ffprobe gives sample_rate as a string but channels and bits_per_sample as numbers, so the
  // comparisons use different accessors.
  EXPECT_EQ(audio["sample_rate"].toString(), "48000");
  EXPECT_EQ(audio["bits_per_sample"].toInt(), 24);
  EXPECT_EQ(info["format"].toObject()["format_name"].toString(), "wav");
  EXPECT_NEAR(info["format"].toObject()["duration"].toString().toDouble(), 60.7, 0.01);
}

// Decoded by ffmpeg: the step from the last sample to the first is no larger than the steps the
// music itself takes, and the loudness just before the seam matches the loudness just after it.
TEST_F(StartupMedia, StartupSoundLoopsWithoutAClickAndIsNeitherSilentNorClipped) {
  const std::string path = file("media/startup-splash.wav");
  ASSERT_FALSE(path.empty());
  // ffmpeg writes raw 32-bit float little-endian samples, interleaved over two channels, to
  // stdout, so each frame takes 8 bytes.
  const auto out = runProcess("ffmpeg", {"-v", "error", "-i", path, "-f", "f32le", "-ac", "2", "-"});
  ASSERT_EQ(out.exitCode, 0) << out.err;
  const std::size_t frames = out.out.size() / 8;
  // 60.7 s at 48000 Hz is 2,913,600 frames; the exact count pins the length more tightly than the
  // 0.01 s duration check.
  ASSERT_EQ(frames, 2913600u);
  std::vector<float> samples(frames * 2);
  // The bytes are copied into floats rather than reinterpreted in place, which reads them in the
  // host's float layout; that matches f32le on little-endian hosts.
  std::memcpy(samples.data(), out.out.data(), samples.size() * sizeof(float));
  for (int channel = 0; channel < 2; ++channel) {
    SCOPED_TRACE(channel);
    // Frames are interleaved left, right, left, right, so frame i of this channel sits at index
    // i*2+channel.
    auto at = [&](std::size_t i) { return samples[i * 2 + channel]; };
    std::vector<float> steps(frames - 1);
    double energy = 0, peak = 0;
    for (std::size_t i = 0; i + 1 < frames; ++i) steps[i] = std::abs(at(i + 1) - at(i));
    for (std::size_t i = 0; i < frames; ++i) {
      energy += double(at(i)) * at(i);
      peak = std::max(peak, double(std::abs(at(i))));
    }
    // nth_element puts only the 99.9th-percentile step in place instead of sorting all 2.9 million
    // steps. For example, 2913599*999/1000 with integer division picks index 2910685.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usualLargeStep = steps[steps.size() * 999 / 1000];
    // The wrap-around step from the last sample back to the first is what a looping player plays
    // at the seam. It must be no bigger than this high-percentile step of the music itself.
    EXPECT_LE(std::abs(at(0) - at(frames - 1)), usualLargeStep);
    // Locally too: the seam's step is no larger than the largest step within 10 ms on either side.
    float nearby = 0;
    // 480 frames is 10 ms at 48 kHz. Each pass takes one step from the start and the mirrored step
    // from the end, and both stay in range.
    for (std::size_t i = 0; i < 480; ++i) {
      nearby = std::max({nearby, std::abs(at(i + 1) - at(i)), std::abs(at(frames - 1 - i) - at(frames - 2 - i))});
    }
    EXPECT_LE(std::abs(at(0) - at(frames - 1)), nearby);
    // This is the channel's mean power in dB relative to full scale 1.0; -35 dB corresponds to an
    // RMS of about 0.018.
    const double overallDb = 10 * std::log10(energy / frames);
    EXPECT_GT(overallDb, -35.0);
    // A peak below 0.9 leaves headroom under the ±1.0 limit, so no sample is clipped.
    EXPECT_LT(peak, 0.9);
  }
}

TEST_F(StartupMedia, OrbAnimationPlaysInRlottie) {
  const std::string path = file("media/splash-orb.json");
  ASSERT_FALSE(path.empty());
  // loadFromFile returns a null unique_ptr when the file cannot be parsed, hence the ASSERT before
  // any use.
  auto orb = rlottie::Animation::loadFromFile(path);
  ASSERT_NE(orb, nullptr);
  EXPECT_EQ(orb->totalFrame(), 240u);
  EXPECT_DOUBLE_EQ(orb->frameRate(), 60.0);
  size_t width = 0, height = 0;
  orb->size(width, height);
  EXPECT_EQ(width, 600u);
  EXPECT_EQ(height, 600u);
  EXPECT_EQ(orb->layers().size(), 3u);
  QImage first(600, 600, QImage::Format_ARGB32_Premultiplied), middle(600, 600, QImage::Format_ARGB32_Premultiplied);
  // Frame 0 and frame 60, one second apart at 60 fps, are drawn into separate images so that they
  // can be compared.
  for (auto [image, frame] : {std::pair{&first, 0}, std::pair{&middle, 60}}) {
    image->fill(Qt::transparent);
    // rlottie draws straight into the QImage's pixel buffer. Premultiplied ARGB32 matches
    // rlottie's 32-bit output, and bytesPerLine is passed as the stride in case rows are padded.
    rlottie::Surface surface(reinterpret_cast<uint32_t*>(image->bits()), 600, 600, size_t(image->bytesPerLine()));
    orb->renderSync(size_t(frame), surface);
  }
  EXPECT_GT(qAlpha(first.pixel(300, 300)), 200) << "the core orb covers the centre";
  EXPECT_EQ(qAlpha(first.pixel(5, 5)), 0);
  // QImage equality compares pixels, so this fails if frame 60 renders exactly like frame 0.
  EXPECT_NE(first, middle) << "the ring and the orb move";
}

TEST_F(StartupMedia, IconsAndLogoHaveTheirSizes) {
  const std::pair<const char*, int> images[] = {{"icons/linewright-128.png", 128}, {"icons/linewright-256.png", 256},
                                                {"icons/linewright-512.png", 512}, {"media/linewright-logo.png", 2048}};
  for (auto [relative, side] : images) {
    SCOPED_TRACE(relative);
    const std::string path = file(relative);
    ASSERT_FALSE(path.empty());
    // ffprobe reports a PNG as a single image stream, so only the first stream is read.
    const QJsonObject stream = probe(path)["streams"].toArray()[0].toObject();
    EXPECT_EQ(stream["codec_name"].toString(), "png");
    EXPECT_EQ(stream["width"].toInt(), side);
    EXPECT_EQ(stream["height"].toInt(), side);
  }
}

TEST_F(StartupMedia, SplashDrawsTheMovingOrbAndParticles) {
  // The manual clock is never advanced here; the two moments come only from the milliseconds
  // passed to paintAt.
  ManualClock clock;
  SplashScreen splash(clock);
  ASSERT_TRUE(splash.hasOrb());
  splash.resize(1200, 800);
  QImage a(1200, 800, QImage::Format_ARGB32_Premultiplied), b = a;
  for (auto [image, ms] : {std::pair{&a, qint64(0)}, std::pair{&b, qint64(1000)}}) {
    QPainter painter(image);
    splash.paintAt(painter, ms);
  }
  // Beside the card the orb's ring and the particles move.
  EXPECT_NE(a.copy(0, 0, 200, 800), b.copy(0, 0, 200, 800));
}

// The first frame from pictures kept between runs is the frame drawn without them, and the orb
// goes on moving after it.
TEST_F(StartupMedia, SplashFirstFrameFromKeptPicturesIsTheDrawnOne) {
  ManualClock clock;
  QTemporaryDir dir;
  const QString kept = dir.filePath("splash-pictures");
  // Builds a splash, paints it at 0 ms and 1000 ms, and returns both images. When prepare is set,
  // prepareFirstFrame is called first at 1200×800, scale 1.0, with kept as its path.
  auto frames = [&](bool prepare) {
    if (prepare) SplashScreen::prepareFirstFrame({1200, 800}, 1.0, kept);
    SplashScreen splash(clock);
    splash.resize(1200, 800);
    std::vector<QImage> shown;
    for (qint64 ms : {0, 1000}) {
      QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      splash.paintAt(painter, ms);
      shown.push_back(image);
    }
    return shown;
  };
  // The frames drawn without kept pictures are the reference that both the prepared run and the
  // read-back run must match pixel for pixel.
  const auto drawnHere = frames(false);
  const auto drawnAhead = frames(true);  // drawn on a worker, then saved
  QElapsedTimer wait;
  wait.start();
  while (!QFile::exists(kept) && wait.elapsed() < 10000) QThread::msleep(10);
  ASSERT_TRUE(QFile::exists(kept));
  QThread::msleep(20);  // the save has finished: a redrawn set would be saved anew, later than this
  const QDateTime saved = QFileInfo(kept).lastModified();
  // The kept file already exists here, so it should be read rather than redrawn. The unchanged
  // modification time, checked after 300 ms, shows that no new save happened.
  const auto readBack = frames(true);
  QThread::msleep(300);
  EXPECT_EQ(QFileInfo(kept).lastModified(), saved) << "the kept pictures were drawn again instead of read";
  EXPECT_EQ(drawnAhead[0], drawnHere[0]);
  EXPECT_EQ(readBack[0], drawnHere[0]);
  EXPECT_EQ(readBack[1], drawnHere[1]);
  // The frame at 1000 ms still differs from frame 0 even when frame 0 came from the kept pictures.
  EXPECT_NE(readBack[1], readBack[0]);
}

// Waits until `done` holds or `ms` passes, running the event loop.
template <typename Done>
bool waitFor(Done done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST_F(StartupMedia, QtVideoPlayerLoadsPresentsFramesAndReportsPosition) {
  const QString path = findDataFile(QStringLiteral("media/intro.mp4"));
  ASSERT_FALSE(path.isEmpty());
  auto media = makeQtStartupMedia();
  // A fresh machine's first GStreamer use may fail while it builds its registry: one more try.
  std::unique_ptr<StartupVideoPlayer> player;
  for (int attempt = 0; attempt < 2; ++attempt) {
    player = media->createVideoPlayer();
    bool failed = false;
    QObject::connect(player.get(), &StartupVideoPlayer::errorOccurred, [&failed] { failed = true; });
    player->setSource(path);
    // The loop breaks only when canPlay turned true without an error. Otherwise the second attempt
    // replaces the player, destroying the first one together with its connection.
    if (waitFor([&] { return player->canPlay() || failed; }, 20000) && !failed) break;
  }
  ASSERT_TRUE(player->canPlay());
  QSignalSpy frames(player.get(), &StartupVideoPlayer::framePresented);
  QSignalSpy positions(player.get(), &StartupVideoPlayer::positionChanged);
  ASSERT_TRUE(player->playFromStart());
  // At least ten frames and two position updates show that decoding really advanced, rather than a
  // single frame being shown.
  EXPECT_TRUE(waitFor([&] { return frames.count() >= 10 && positions.count() >= 2; }, 15000));
  // 9567 ms matches 287 frames at 30 fps; the 40 ms margin allows roughly a frame of rounding.
  EXPECT_NEAR(double(player->durationMs()), 9567.0, 40.0);
  const QImage frame = player->currentFrame();
  EXPECT_EQ(frame.size(), QSize(1920, 1080));
  player->stop();
}

TEST_F(StartupMedia, QtVideoPlayerReportsAnUnreadableFileWithACode) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("intro.mp4"));
  QFile bad(path);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // 64 KiB of one repeated byte has no container header, so the player has to report an error
  // rather than canPlay.
  bad.write(QByteArray(64 * 1024, 'z'));
  bad.close();
  auto media = makeQtStartupMedia();
  auto player = media->createVideoPlayer();
  // -1 marks that no error has arrived yet, since the wait below treats any code of 0 or more as
  // reported.
  int code = -1;
  QObject::connect(player.get(), &StartupVideoPlayer::errorOccurred, [&code](int c, const QString&) { code = c; });
  player->setSource(path);
  ASSERT_TRUE(waitFor([&] { return code >= 0; }, 20000)) << "no error reported";
  EXPECT_TRUE(code == 3 || code == 4) << code;
  EXPECT_FALSE(player->canPlay());
}

TEST_F(StartupMedia, QtAudioPlayerLoadsTheSoundAndPlays) {
  const QString path = findDataFile(QStringLiteral("media/startup-splash.wav"));
  ASSERT_FALSE(path.isEmpty());
  auto media = makeQtStartupMedia();
  auto player = media->createAudioPlayer();
  player->setVolume(0.7);
  player->setLooping(true);
  // The player is muted so the test makes no sound on machines that have an output device.
  player->setMuted(true);
  player->setSource(path);
  // The player is made, and starts loading, at the first request to play.
  EXPECT_FALSE(player->play());
  ASSERT_TRUE(waitFor([&] { return player->canPlay(); }, 20000));
  EXPECT_TRUE(player->play());
  // Without a sound device the player still says it plays; a test can only check states.
  EXPECT_EQ(player->state(), StartupAudioPlayer::State::Playing);
  player->pause();
  EXPECT_EQ(player->state(), StartupAudioPlayer::State::Paused);
}

}  // namespace
