/*
 * Paints the splash backdrop in two layers: paintStill draws the fixed glows, and paintMoving
 * draws the orb and particles for a given time since the splash appeared. The orb is a Lottie
 * animation that rlottie renders into a cached image the size of the orb's square box. Only the
 * part of the box that lies inside the area is rendered, and a frame is rendered again only when
 * the frame index or that part changes. A first frame can be prepared on another thread through
 * drawFirstOrbFrame and handed over with adoptFirstOrbFrame; paintOrb shows it until another frame
 * is due or the area changes. Without an orb file the orb is skipped and the rest still paints.
 */
#include "ui/startup/animated_backdrop.h"

#include <rlottie.h>

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

#include "ui/platform/data_files.h"
#include "ui/startup/startup_timing.h"

namespace linewright::ui {

namespace {
QString orbPath(const QString& orbFile) {
  // An empty result means no orb file, which every caller treats as "no orb".
  return orbFile.isEmpty() ? findDataFile(QStringLiteral("media/splash-orb.json")) : orbFile;
}
}  // namespace

QString AnimatedBackdrop::orbFilePath(const QString& orbFile) { return orbPath(orbFile); }

AnimatedBackdrop::AnimatedBackdrop(const QString& orbFile) {
  const QString path = orbPath(orbFile);
  // A file that fails to load leaves m_orb null, so hasOrb is false and paintMoving draws only the
  // particles.
  if (!path.isEmpty()) m_orb = rlottie::Animation::loadFromFile(path.toStdString());
}

void AnimatedBackdrop::renderOrbFrame(rlottie::Animation& orb, QImage& image, const QRect& visible, int frame) {
  // The surface writes straight into the image's pixels; the image's bytes per line are passed as
  // the stride because rows may be padded.
  rlottie::Surface surface(reinterpret_cast<uint32_t*>(image.bits()), size_t(image.width()), size_t(image.height()),
                           size_t(image.bytesPerLine()));
  // Only the rows and columns inside the splash are rendered (and cleared).
  surface.setDrawRegion(size_t(visible.x()), size_t(visible.y()), size_t(visible.width()), size_t(visible.height()));
  orb.renderSync(size_t(frame), surface);
}

AnimatedBackdrop::FirstOrbFrame AnimatedBackdrop::drawFirstOrbFrame(const QString& orbFile, const QRect& area) {
  FirstOrbFrame first;
  const QString path = orbPath(orbFile);
  if (path.isEmpty()) return first;
  const auto orb = rlottie::Animation::loadFromFile(path.toStdString());
  const QRect target = orbRect(area);
  // The part of the orb's box that is visible, in the box's own coordinates. For an 800 × 600 area
  // the box is min(1200, 960) = 960 square and centred, so it starts about 80 px left of and 180
  // px above the area, and the region is about (80, 180, 800, 600).
  first.region = target.intersected(area).translated(-target.topLeft());
  // With no animation or no overlap, the result has a null image, which adoptFirstOrbFrame
  // rejects.
  if (!orb || first.region.isEmpty()) return first;
  QImage whole(target.size(), QImage::Format_ARGB32_Premultiplied);
  renderOrbFrame(*orb, whole, first.region, 0);
  // Only the rendered region is kept, so the image's size equals the region's size, as
  // adoptFirstOrbFrame checks.
  first.image = whole.copy(first.region);
  return first;
}

void AnimatedBackdrop::adoptFirstOrbFrame(FirstOrbFrame frame) {
  // Refused when the image is missing or inconsistent, or once paintOrb has already rendered a
  // frame of its own (m_orbFrame ≥ 0).
  if (frame.image.isNull() || frame.image.size() != frame.region.size() || m_orbFrame >= 0) return;
  m_firstFrame = std::move(frame.image);
  m_firstRegion = frame.region;
}

AnimatedBackdrop::~AnimatedBackdrop() = default;

int AnimatedBackdrop::orbFrameCount() const { return m_orb ? int(m_orb->totalFrame()) : 0; }

QRect AnimatedBackdrop::orbRect(const QRect& area) {
  // The area widened by 25 % and heightened by 30 % on each side; the square's side is the smaller
  // of the two, so it fits inside that box.
  const double boxW = area.width() * (1 + 2 * ORB_OVERFLOW_X);
  const double boxH = area.height() * (1 + 2 * ORB_OVERFLOW_Y);
  const int side = int(std::min(boxW, boxH));
  QRect rect(0, 0, side, side);
  rect.moveCenter(area.center());
  return rect;
}

void AnimatedBackdrop::paintStill(QPainter& painter, const QRect& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A large soft white glow; its gradient edge stands in for an 80 px blur.
  const QPointF centre(area.left() + area.width() * 0.5, area.top() + area.height() * 0.46);
  // For example an 800 × 600 area gives a reach of 800 × 0.42 + 80 = 416 px.
  const double reach = std::max(area.width(), area.height()) * 0.42 + 80;
  QRadialGradient glow(centre, reach);
  // The glow's alpha is 28 at the centre and 12 at 45 % of the reach, fading to 0 at the edge.
  glow.setColorAt(0, QColor(255, 255, 255, int(255 * 0.7 * 0.16)));
  glow.setColorAt(0.45, QColor(255, 255, 255, int(255 * 0.7 * 0.07)));
  glow.setColorAt(1, QColor(255, 255, 255, 0));
  painter.fillRect(area, glow);

  // Two soft highlights, lightening what is below them.
  painter.setCompositionMode(QPainter::CompositionMode_Screen);
  painter.setOpacity(0.75);
  const struct {
    double x, y, radius;
    QColor color;
  } highlights[] = {
      {0.18, 0.22, 0.45, QColor(168, 85, 247, 90)},
      {0.84, 0.78, 0.5, QColor(56, 189, 248, 60)},
  };
  for (const auto& h : highlights) {
    const QPointF at(area.left() + area.width() * h.x, area.top() + area.height() * h.y);
    // Each highlight's radius is a share of the area's larger side.
    QRadialGradient light(at, std::max(area.width(), area.height()) * h.radius);
    light.setColorAt(0, h.color);
    light.setColorAt(1, QColor(h.color.red(), h.color.green(), h.color.blue(), 0));
    painter.fillRect(area, light);
  }
  painter.restore();
}

void AnimatedBackdrop::paintMoving(QPainter& painter, const QRect& area, qint64 ms) {
  if (m_orb) paintOrb(painter, area, ms);
  paintParticles(painter, area, ms);
}

void AnimatedBackdrop::paintOrb(QPainter& painter, const QRect& area, qint64 ms) {
  const QRect target = orbRect(area);
  const QRect visible = target.intersected(area).translated(-target.topLeft());
  if (visible.isEmpty()) return;
  // At least one frame, so the modulo below never divides by zero.
  const int frames = std::max<int>(1, int(m_orb->totalFrame()));
  // Wall-clock time picks the frame and wraps it around: 2500 ms at 30 fps with 60 frames gives 75
  // % 60 = frame 15. The frame rate is truncated to a whole number first.
  const int frame = int((ms * int(m_orb->frameRate())) / 1000 % frames);
  if (!m_firstFrame.isNull()) {
    // The adopted frame is used only while frame 0 is due, before any frame of our own, and for
    // the same visible region; in every other case it is dropped for good.
    if (frame == 0 && m_orbFrame < 0 && m_firstRegion == visible) {
      painter.save();
      painter.setOpacity(ORB_OPACITY);
      painter.drawImage(visible.translated(target.topLeft()), m_firstFrame);
      painter.restore();
      return;
    }
    m_firstFrame = QImage();
  }
  // A new size or visible part needs a fresh image, and m_orbFrame = -1 forces the render below.
  if (m_orbImage.size() != target.size() || m_orbRegion != visible) {
    // The orb is soft: one logical pixel per image pixel is sharp enough on any screen.
    m_orbImage = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
    m_orbRegion = visible;
    m_orbFrame = -1;
  }
  if (frame != m_orbFrame) {
    renderOrbFrame(*m_orb, m_orbImage, visible, frame);
    m_orbFrame = frame;
  }
  painter.save();
  painter.setOpacity(ORB_OPACITY);
  // Draws only the rendered part, moved back to where it lies in the area.
  painter.drawImage(visible.translated(target.topLeft()), m_orbImage, visible);
  painter.restore();
}

void AnimatedBackdrop::paintParticles(QPainter& painter, const QRect& area, qint64 ms) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int n = 0; n < BACKDROP_PARTICLES; ++n) {
    const ParticleState state = particleState(n, double(ms), m_reducedMotion);
    // Particles that are all but invisible are skipped.
    if (state.opacity <= 0.001) continue;
    painter.setOpacity(0.7 * state.opacity);
    painter.setBrush(Qt::white);
    const QPointF at(area.left() + area.width() * particleX(n), area.top() + area.height() * particleY(n));
    // The base radius of 3 px is scaled by the particle's current state.
    const double radius = 3.0 * state.scale;
    painter.drawEllipse(at, radius, radius);
  }
  painter.restore();
}

}  // namespace linewright::ui
