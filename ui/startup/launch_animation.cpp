/*
 * Plays the intro video full screen over black and emits completed once per opening, when the
 * video ends, is skipped, lags, fails or runs too long. preload finds the file and makes the
 * player early. open resets the per-run state, shows and focuses the widget, starts the guard and
 * repaint timers, then starts playback at once or on the player's can-play report. Errors that
 * arrive before open are kept and reported when it opens; fail logs, emits videoError and
 * completes after a delay. complete does not hide anything: the owner has to call close, which
 * stops the timers and the player and hides the widget.
 */
#include "ui/startup/launch_animation.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/platform/data_files.h"
#include "ui/platform/clock.h"
#include "ui/startup/startup_media.h"
#include "ui/startup/startup_timing.h"

namespace linewright::ui {
namespace {

// Roughly 60 repaints a second while a fade runs.
constexpr int FRAME_INTERVAL_MS = 16;

}  // namespace

LaunchAnimation::LaunchAnimation(Clock& clock, StartupMedia& media, QWidget* parent, const QString& videoFile)
    : QWidget(parent), m_clock(clock), m_media(media), m_videoFile(videoFile) {
  setObjectName(QStringLiteral("LaunchAnimation"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Linewright"));
  setFocusPolicy(Qt::StrongFocus);  // so that a key press can skip the video
  hide();
}

LaunchAnimation::~LaunchAnimation() = default;

void LaunchAnimation::preload() {
  // The player is made only once, and a missing file is remembered, so later calls return at once.
  if (m_player || m_missing) return;
  const QString path = m_videoFile.isEmpty() ? findDataFile(QStringLiteral("media/intro.mp4")) : m_videoFile;
  if (path.isEmpty() || !QFileInfo::exists(path)) {
    m_missing = true;
    return;
  }
  m_player = m_media.createVideoPlayer();
  connect(m_player.get(), &StartupVideoPlayer::canPlayReported, this, [this] {
    // A can-play report starts playback only while open and not yet playing or finished.
    if (m_open && !m_playing && !m_completed) startPlayback();
  });
  connect(m_player.get(), &StartupVideoPlayer::positionChanged, this, &LaunchAnimation::onPosition);
  connect(m_player.get(), &StartupVideoPlayer::framePresented, this, &LaunchAnimation::onFrame);
  connect(m_player.get(), &StartupVideoPlayer::ended, this, [this] {
    if (m_open) complete();
  });
  connect(m_player.get(), &StartupVideoPlayer::errorOccurred, this, [this](int code, const QString& message) {
    if (m_open) {
      fail(QStringLiteral("media-error"), code, message);
    } else if (m_pendingErrorCode == 0) {
      // Only the first error that comes before open is kept.
      m_pendingErrorCode = code;  // reported when the screen opens
      m_pendingErrorMessage = message;
    }
  });
  // The source is set after every connection, so no early signal from the player is missed.
  m_player->setSource(path);
}

void LaunchAnimation::open() {
  if (m_open) return;
  m_open = true;
  m_completed = false;
  m_playing = false;
  m_hasFrame = false;
  m_fading = false;
  m_lags = 0;
  m_lastFrameAt = -1;
  m_openedAt = m_clock.nowMs();
  m_clearFadeTimer.reset();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  // The guard completes the animation after MAX_ANIMATION_DURATION whatever the player does.
  m_guardTimer = m_clock.singleShot(MAX_ANIMATION_DURATION, [this] { complete(); });
  m_frameTimer = m_clock.repeating(FRAME_INTERVAL_MS, [this] {
    // Repaint only while something moves that the video frames do not already repaint.
    const qint64 now = m_clock.nowMs();
    // One extra frame interval makes sure a last repaint happens at the fade's end value.
    const bool fadingIn = now - m_openedAt <= VIDEO_FADE_IN_MS + FRAME_INTERVAL_MS;
    const bool fadingOut = m_fading && now - m_fadeStartedAt <= FADE_OUT_MS + FRAME_INTERVAL_MS;
    if (fadingIn || fadingOut) update();
  });
  preload();
  if (m_missing) {
    // A missing file goes through the same error path as a media error, so the screen completes
    // after the fallback delay.
    fail(QStringLiteral("media-error"), 4, QStringLiteral("The intro video file was not found"));
    return;
  }
  if (m_pendingErrorCode != 0) {
    const int code = m_pendingErrorCode;
    m_pendingErrorCode = 0;
    fail(QStringLiteral("media-error"), code, m_pendingErrorMessage);
    return;
  }
  // A player that is not ready yet starts later, from the canPlayReported handler.
  if (m_player->canPlay()) startPlayback();
}

void LaunchAnimation::close() {
  if (!m_open) return;
  m_open = false;
  stopTimers();
  if (m_player) m_player->stop();
  m_playing = false;
  hide();
  // The fade flag is cleared only once the fade-out duration has passed after closing.
  m_clearFadeTimer = m_clock.singleShot(FADE_OUT_DURATION, [this] { m_fading = false; });
}

void LaunchAnimation::stopTimers() {
  m_guardTimer.reset();
  m_fallbackTimer.reset();
  m_frameTimer.reset();
}

void LaunchAnimation::startPlayback() {
  if (!m_player->playFromStart()) {
    fail(QStringLiteral("playback-error"), 0, QStringLiteral("Playback was refused"));
    return;
  }
  m_playing = true;
  m_playStartedAt = m_clock.nowMs();
}

void LaunchAnimation::onPosition(qint64 positionMs) {
  // The fade-out starts only once per opening.
  if (!m_open || m_completed || m_fading) return;
  const qint64 duration = m_player->durationMs();
  // Fires once the remaining time is no more than FADE_OUT_LEAD_MS; an unknown duration (0 or
  // less) never starts the fade here.
  if (duration > 0 && duration - positionMs <= FADE_OUT_LEAD_MS) {
    m_fading = true;
    m_fadeStartedAt = m_clock.nowMs();
    update();
  }
}

void LaunchAnimation::onFrame() {
  if (!m_open || m_completed) return;
  m_hasFrame = true;
  update();
  const qint64 now = m_clock.nowMs();
  const qint64 previous = m_lastFrameAt;
  m_lastFrameAt = now;
  // Lag is measured only while playing, from the second frame on, and only after
  // LAG_WATCH_DELAY_MS of playback.
  if (!m_playing || previous < 0 || now - m_playStartedAt < LAG_WATCH_DELAY_MS) return;
  // Only the first PERFORMANCE_SKIP_EARLY_SECONDS of the video are watched.
  if (m_player->positionMs() >= PERFORMANCE_SKIP_EARLY_SECONDS * 1000) return;
  if (now - previous > FRAME_LAG_THRESHOLD_MS) ++m_lags;
  // Slow gaps are counted in total, not in a row; reaching the threshold skips the rest of the
  // video.
  if (m_lags >= LAG_COUNT_THRESHOLD) complete();
}

void LaunchAnimation::fail(const QString& reason, int code, const QString& message) {
  if (!m_open || m_completed) return;
  const QString description = reason == QLatin1String("media-error") ? mediaErrorDescription(code) : QString();
  const QString detail = message.isEmpty() ? QStringLiteral("Unknown error") : message;
  // For example a description "D" and message "M" give "D - M"; with no description, only the
  // message.
  const QString text = description.isEmpty() ? detail : description + QStringLiteral(" - ") + detail;
  logWarning(QStringLiteral("[LaunchAnimation] Media error: %1").arg(text),
             ContextValue::map({{QStringLiteral("reason"), reason}, {QStringLiteral("code"), code}}));
  // The screen stays for ERROR_FALLBACK_DELAY before completing.
  m_fallbackTimer = m_clock.singleShot(ERROR_FALLBACK_DELAY, [this] { complete(); });
  emit videoError(reason);
}

void LaunchAnimation::complete() {
  // Completes once per opening; the guard and fallback timers are dropped so they cannot call it
  // again.
  if (!m_open || m_completed) return;
  m_completed = true;
  m_guardTimer.reset();
  m_fallbackTimer.reset();
  emit completed();
}

void LaunchAnimation::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      event->accept();
      // Auto-repeat is ignored, so only a real key press skips the video.
      if (!event->isAutoRepeat()) complete();
      return;
    default: QWidget::keyPressEvent(event);
  }
}

void LaunchAnimation::mousePressEvent(QMouseEvent* event) {
  event->accept();
  complete();
}

void LaunchAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  const qint64 now = m_clock.nowMs();
  const bool instant = m_reducedMotion;
  // The whole screen fades in over the backdrop below it.
  const double screenIn = instant ? 1.0 : std::clamp(double(now - m_openedAt) / VIDEO_FADE_IN_MS, 0.0, 1.0);
  const double fadeOut =
      !m_fading ? 0.0 : instant ? 1.0 : std::clamp(double(now - m_fadeStartedAt) / FADE_OUT_MS, 0.0, 1.0);
  if (m_hasFrame && m_player) {
    const QImage frame = m_player->currentFrame();
    if (!frame.isNull()) {
      // The frame is scaled to fit inside the widget, keeping its aspect ratio and centred, so the
      // bars stay black.
      QSizeF fitted = QSizeF(frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
      QRectF target(QPointF(0, 0), fitted);
      target.moveCenter(QRectF(rect()).center());
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.setOpacity(screenIn * (1.0 - fadeOut));
      painter.drawImage(target, frame);
      painter.setOpacity(1);
    }
  }
  // The fade-out also lays black over the screen, up to 50 %: at a fadeOut of 1 its alpha is 127.
  if (fadeOut > 0) painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.5 * fadeOut)));
}

}  // namespace linewright::ui
