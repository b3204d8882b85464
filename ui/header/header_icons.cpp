/*
 * Paints the header's theme symbols with QPainter and turns each into a QIcon whose look follows
 * the button's check state. Each public function hands its drawing routine to makeIcon, which
 * renders it on a fresh transparent 64×64 pixmap: once in the plain colour for the unchecked
 * state, and once in the chosen colour for the checked state. The routines draw in fixed
 * coordinates around the centre (32, 32), so they assume SIZE stays 64.
 */
#include "ui/header/header_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace linewright::ui {
namespace {

constexpr int SIZE = 64;  // drawn large, scaled down by the button

using Drawer = std::function<void(QPainter&, const QColor&)>;

QPixmap render(const Drawer& draw, const QColor& color) {
  QPixmap pixmap(SIZE, SIZE);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, color);
  return pixmap;
}

QIcon makeIcon(const Drawer& draw, const QColor& color, const QColor& chosen) {
  QIcon icon;
  icon.addPixmap(render(draw, color), QIcon::Normal, QIcon::Off);
  icon.addPixmap(render(draw, chosen), QIcon::Normal, QIcon::On);
  icon.addPixmap(render(draw, chosen), QIcon::Active, QIcon::On);
  return icon;
}

// Draws rays at multiples of 45° whose angle lies in [fromDeg, toDeg], bounds included; 90 to 270
// gives the five left-half rays at 90, 135, 180, 225 and 270 degrees.
void rays(QPainter& p, const QColor& color, double fromDeg, double toDeg) {
  p.setPen(QPen(color, 5, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 8; ++i) {
    const double deg = i * 45.0;
    if (deg < fromDeg || deg > toDeg) continue;
    const double a = deg * M_PI / 180.0;
    // Each ray runs from radius 20 to 28; y is subtracted because screen y grows downward, so 90°
    // points up.
    p.drawLine(QPointF(32 + 20 * std::cos(a), 32 - 20 * std::sin(a)), QPointF(32 + 28 * std::cos(a), 32 - 28 * std::sin(a)));
  }
}

void drawSun(QPainter& p, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(32, 32), 11, 11);
  rays(p, color, 0, 360);
}

void drawAuto(QPainter& p, const QColor& color) {
  // Left half: rays and a solid outline; right half: a dashed half-circle.
  rays(p, color, 90, 270);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color, 4));
  // Arc angles are in sixteenths of a degree: a start of 90° with a 180° counter-clockwise span
  // traces the left half.
  p.drawArc(QRectF(17, 17, 30, 30), 90 * 16, 180 * 16);
  QPen dashed(color, 4, Qt::DashLine, Qt::FlatCap);
  dashed.setDashPattern({1.5, 1.5});
  p.setPen(dashed);
  p.drawArc(QRectF(11, 11, 42, 42), -90 * 16, 180 * 16);
  // Half-filled centre.
  p.setPen(QPen(color, 3));
  p.drawEllipse(QPointF(32, 32), 9, 9);
  QPainterPath half;
  half.moveTo(32, 23);
  half.arcTo(QRectF(23, 23, 18, 18), 90, 180);
  half.closeSubpath();
  p.fillPath(half, color);
}

void drawMoon(QPainter& p, const QColor& color) {
  QPainterPath disc;
  disc.addEllipse(QPointF(30, 34), 22, 22);
  QPainterPath bite;
  bite.addEllipse(QPointF(42, 24), 18, 18);
  // The bite disc is offset up and to the right, so subtracting it leaves a crescent open toward
  // the upper right.
  p.fillPath(disc.subtracted(bite), color);
}

}  // namespace

QIcon sunIcon(const QColor& color, const QColor& chosen) { return makeIcon(drawSun, color, chosen); }
QIcon autoThemeIcon(const QColor& color, const QColor& chosen) { return makeIcon(drawAuto, color, chosen); }
QIcon moonIcon(const QColor& color, const QColor& chosen) { return makeIcon(drawMoon, color, chosen); }

}  // namespace linewright::ui
