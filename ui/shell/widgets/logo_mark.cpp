/*
 * Produces the logo mark as pixmaps and as a multi-size application icon. Each pixmap is a
 * transparent square in device pixels, showing the SVG resource when it loads and a simple drawn
 * mark otherwise.
 */
#include "ui/shell/widgets/logo_mark.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace linewright::ui {

namespace {

// Built into the program as a resource; a plain mark stands in when a build has none.
QSvgRenderer* markRenderer() {
  // The renderer is created once on first use; a missing or invalid resource leaves it null, so
  // every call after that draws the plain mark.
  static QSvgRenderer* renderer = [] {
    const QString path = QStringLiteral(":/icons/linewright-mark.svg");
    if (!QFile::exists(path)) return static_cast<QSvgRenderer*>(nullptr);
    auto* r = new QSvgRenderer(path);
    return r->isValid() ? r : nullptr;
  }();
  return renderer;
}

void drawPlainMark(QPainter& p, double s) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x7c, 0x3a, 0xed));
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
  p.setPen(QPen(QColor(255, 255, 255, 200), std::max(1.0, s * 0.035)));
  // Draws three horizontal lines at 0.54, 0.70 and 0.86 of the side, with a pen at least 1 px
  // wide.
  for (int i = 1; i <= 3; ++i) p.drawLine(QPointF(s * 0.2, s * (0.38 + 0.16 * i)), QPointF(s * 0.8, s * (0.38 + 0.16 * i)));
  QPainterPath nib;
  nib.moveTo(s * 0.62, s * 0.14);
  nib.lineTo(s * 0.74, s * 0.26);
  nib.lineTo(s * 0.42, s * 0.6);
  nib.lineTo(s * 0.3, s * 0.64);
  nib.lineTo(s * 0.34, s * 0.52);
  nib.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(nib);
}

}  // namespace

QPixmap logoMarkPixmap(int px, qreal dpr) {
  // Works in device pixels, never fewer than 1: 32 logical px at ratio 2 gives a 64-pixel side,
  // and the ratio set after painting lays it out as 32.
  const int side = std::max(1, int(px * dpr));
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (QSvgRenderer* r = markRenderer()) {
    r->render(&p, QRectF(0, 0, side, side));
  } else {
    drawPlainMark(p, side);
  }
  p.end();
  pixmap.setDevicePixelRatio(dpr);
  return pixmap;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) icon.addPixmap(logoMarkPixmap(size));
  return icon;
}

}  // namespace linewright::ui
