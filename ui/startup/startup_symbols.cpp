/*
 * Builds small line icons in code. Each public icon function hands a drawing lambda to a private
 * icon engine, which maps a 24 x 24 grid onto the requested rect and sets a round-capped pen of
 * width 2 in the icon's color. drawSpeaker uses the same grid but paints straight into the
 * caller's painter and box.
 */
#include "ui/startup/startup_symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace linewright::ui {
namespace {

// Draws on a 24 x 24 grid scaled to the requested size, sharp at any device pixel ratio.
class SymbolEngine : public QIconEngine {
 public:
  SymbolEngine(QColor color, std::function<void(QPainter&)> draw) : m_color(color), m_draw(std::move(draw)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // The scale also widens the pen, so at 48 x 48 the factor is 2 and the 2.0 grid-unit stroke
    // becomes 4 px.
    painter->scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(m_color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    m_draw(*painter);
    painter->restore();
  }
  // Renders through paint into a transparent image, so pixmaps and direct painting look the same.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    painter.end();
    return QPixmap::fromImage(image);
  }
  // The copy shares the color and the drawing lambda, so both engines draw the same symbol.
  QIconEngine* clone() const override { return new SymbolEngine(m_color, m_draw); }

 private:
  QColor m_color;
  std::function<void(QPainter&)> m_draw;
};

QIcon symbol(const QColor& color, std::function<void(QPainter&)> draw) {
  return QIcon(new SymbolEngine(color, std::move(draw)));
}

}  // namespace

void drawSpeaker(QPainter& painter, const QRectF& box, const QColor& color, bool muted) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  QPainterPath body;
  body.moveTo(3, 9);
  body.lineTo(7, 9);
  body.lineTo(12, 4.5);
  body.lineTo(12, 19.5);
  body.lineTo(7, 15);
  body.lineTo(3, 15);
  body.closeSubpath();
  painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(color);
  painter.drawPath(body);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Muted draws a cross to the right of the speaker in place of the sound waves.
  if (muted) {
    painter.drawLine(QPointF(15.5, 9), QPointF(21.5, 15));
    painter.drawLine(QPointF(21.5, 9), QPointF(15.5, 15));
  } else {
    // Angles are in sixteenths of a degree: each arc starts at -55 degrees and spans 110, giving
    // waves opening to the right around the 3 o'clock direction.
    painter.drawArc(QRectF(9.5, 8, 8, 8), -55 * 16, 110 * 16);
    painter.drawArc(QRectF(8, 4.5, 14, 15), -55 * 16, 110 * 16);
  }
  painter.restore();
}

// The back outline is left open at its lower right, while the front flap is a closed shape drawn
// over it.
QIcon openFolderIcon(const QColor& color) {
  return symbol(color, [](QPainter& p) {
    QPainterPath back;
    back.moveTo(3, 18);
    back.lineTo(3, 6);
    back.quadTo(3, 5, 4, 5);
    back.lineTo(9, 5);
    back.lineTo(11, 7);
    back.lineTo(18, 7);
    back.quadTo(19, 7, 19, 8);
    back.lineTo(19, 10);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(3, 18);
    front.lineTo(6, 10.5);
    front.quadTo(6.4, 10, 7, 10);
    front.lineTo(21, 10);
    front.quadTo(21.8, 10.2, 21.5, 11);
    front.lineTo(18.5, 18);
    front.closeSubpath();
    p.drawPath(front);
  });
}

QIcon clipboardIcon(const QColor& color) {
  return symbol(color, [](QPainter& p) {
    p.drawRoundedRect(QRectF(5, 4.5, 14, 17), 2, 2);
    p.drawRoundedRect(QRectF(9, 2.5, 6, 4), 1, 1);
    p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
    p.drawLine(QPointF(8.5, 14.5), QPointF(15.5, 14.5));
    p.drawLine(QPointF(8.5, 18), QPointF(13, 18));
  });
}

// A thicker 2.4 stroke replaces the engine's 2.0 while keeping its color, caps and joins.
QIcon plusIcon(const QColor& color) {
  return symbol(color, [](QPainter& p) {
    QPen pen = p.pen();
    pen.setWidthF(2.4);
    p.setPen(pen);
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
  });
}

}  // namespace linewright::ui
