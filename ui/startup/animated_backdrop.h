#pragma once
// The splash screen's moving backdrop, back to front: a large soft white glow, two soft
// highlights blended as screen, the orb animation (Lottie, played by rlottie) drawn 85 % opaque
// and overflowing the area by 30 % vertically and 25 % horizontally on each side, and twelve
// small particles that fade in and out.

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class QPainter;

namespace rlottie {
class Animation;
}

namespace linewright::ui {

inline constexpr double ORB_OPACITY = 0.85;
inline constexpr double ORB_OVERFLOW_X = 0.25;  // of the area's width, each side
inline constexpr double ORB_OVERFLOW_Y = 0.30;  // of the area's height, each side
inline constexpr int BACKDROP_PARTICLES = 12;

class AnimatedBackdrop {
 public:
  // `orbFile` empty: the shipped splash-orb.json; the backdrop works without the orb.
  explicit AnimatedBackdrop(const QString& orbFile = QString());
  ~AnimatedBackdrop();

  bool hasOrb() const { return m_orb != nullptr; }
  int orbFrameCount() const;
  // The system asks for reduced motion: each particle runs once, over 24 s.
  void setReducedMotion(bool reduced) { m_reducedMotion = reduced; }

  // The glows, which never move: painted once into the splash's cached background.
  static void paintStill(QPainter& painter, const QRect& area);
  // The orb and the particles, `ms` after the splash became visible.
  void paintMoving(QPainter& painter, const QRect& area, qint64 ms);
  // Where the orb is drawn for `area`: the overflowing box, fitted square and centred.
  static QRect orbRect(const QRect& area);

  // The orb's first frame for `area`, drawn from `orbFile` (empty: the shipped one) with an
  // animation of its own, so a worker thread can draw it while the window is being made.
  struct FirstOrbFrame {
    QImage image;  // the part inside the area only
    QRect region;  // where that part lies in the orb's box
  };
  static FirstOrbFrame drawFirstOrbFrame(const QString& orbFile, const QRect& area);
  // The orb file played for `orbFile` (empty: the shipped one, or empty when it is missing).
  static QString orbFilePath(const QString& orbFile);
  // Uses a first frame drawn elsewhere when it fits the area the orb is drawn in.
  void adoptFirstOrbFrame(FirstOrbFrame frame);

 private:
  static void renderOrbFrame(rlottie::Animation& orb, QImage& image, const QRect& visible, int frame);
  void paintOrb(QPainter& painter, const QRect& area, qint64 ms);
  void paintParticles(QPainter& painter, const QRect& area, qint64 ms) const;

  std::unique_ptr<rlottie::Animation> m_orb;
  QImage m_orbImage;  // one frame at the orb's drawn size (logical pixels)
  QImage m_firstFrame;  // frame 0 drawn elsewhere (the visible part), until frame 1 is due
  QRect m_firstRegion;
  QRect m_orbRegion;  // the part of m_orbImage that was rendered (visible in the area)
  int m_orbFrame = -1;
  bool m_reducedMotion = false;
};

}  // namespace linewright::ui
