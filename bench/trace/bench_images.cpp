#include "bench/trace/bench_images.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace linewright::bench {
namespace {

QImage canvas(int side, QColor fill) {
  QImage image(side, side, QImage::Format_RGBA8888);
  image.fill(fill);
  return image;
}

}  // namespace

QImage manyColourLogo(int side) {
  QImage image = canvas(side, QColor(250, 248, 240));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  QLinearGradient band(0, 0, side, 0);
  band.setColorAt(0, QColor(20, 90, 200));
  band.setColorAt(1, QColor(240, 120, 40));
  p.setBrush(band);
  p.drawRect(QRectF(0, 0, side, side * 0.12));
  std::mt19937 random(7);
  std::vector<QColor> palette;
  for (int i = 0; i < 48; ++i) palette.push_back(QColor::fromHsv((i * 37) % 360, 120 + (i * 53) % 136, 90 + (i * 29) % 166));
  std::uniform_real_distribution<double> pos(0.02 * side, 0.98 * side), size(0.01 * side, 0.08 * side);
  for (int i = 0; i < 260; ++i) {
    p.setBrush(palette[i % palette.size()]);
    const QPointF c(pos(random), std::max(pos(random), 0.15 * side));
    const double r = size(random);
    switch (i % 4) {
      case 0: p.drawEllipse(c, r, r); break;
      case 1: p.drawRect(QRectF(c.x() - r, c.y() - r / 2, 2 * r, r)); break;
      case 2: p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r), QPointF(c.x() - r, c.y() + r)})); break;
      default: {
        QPainterPath ring;
        ring.addEllipse(c, r, r);
        ring.addEllipse(c, r * 0.55, r * 0.55);
        p.drawPath(ring);
      }
    }
  }
  return image;
}

QImage blackWhiteLogo(int side) {
  QImage image = canvas(side, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const double u = side / 1000.0;
  QPainterPath ring;
  ring.addEllipse(QPointF(300 * u, 300 * u), 220 * u, 220 * u);
  ring.addEllipse(QPointF(300 * u, 300 * u), 150 * u, 150 * u);
  p.drawPath(ring);
  p.drawEllipse(QPointF(300 * u, 300 * u), 60 * u, 60 * u);
  for (int i = 0; i < 6; ++i) p.drawRect(QRectF((580 + 60 * i) * u, 100 * u, 30 * u, (300 + 40 * i) * u));
  p.drawPolygon(QPolygonF({QPointF(100 * u, 900 * u), QPointF(450 * u, 900 * u), QPointF(275 * u, 600 * u)}));
  QPainterPath s;
  s.moveTo(550 * u, 900 * u);
  s.cubicTo(950 * u, 950 * u, 600 * u, 550 * u, 900 * u, 600 * u);
  QPainterPathStroker stroker;
  stroker.setWidth(40 * u);
  p.drawPath(stroker.createStroke(s));
  return image;
}

QImage renderSvgFile(const QString& path, QSize size) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

Fidelity compare(const QImage& sourceIn, const QImage& renderedIn) {
  const QImage source = sourceIn.convertToFormat(QImage::Format_ARGB32);
  const auto classOf = [](QRgb c) { return qAlpha(c) < 128 ? QRgb(0) : (c | 0xff000000u); };
  const long total = long(source.width()) * source.height();
  QHash<QRgb, long> counts;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) ++counts[classOf(source.pixel(x, y))];
  std::vector<QRgb> major;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    if (it.value() * 1000 >= total && it.key() != 0) major.push_back(it.key());
  const bool hasClear = counts.value(0) * 1000 >= total;
  // Over an opaque picture, uncovered parts of the drawing show the page: white. Two-tone tracers
  // such as potrace draw only the dark shapes and leave the rest uncovered.
  QImage rendered = renderedIn.convertToFormat(QImage::Format_ARGB32);
  if (counts.value(0) == 0) {
    QImage page(rendered.size(), QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, rendered);
    painter.end();
    rendered = page;
  }
  QHash<QRgb, long> sourceCount, renderedCount, both;
  double error = 0;
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb s = source.pixel(x, y), r = rendered.pixel(x, y);
      const auto overWhite = [](QRgb c, int ch) { return ch * (qAlpha(c) / 255.0) + 255.0 * (1 - qAlpha(c) / 255.0); };
      error += std::abs(overWhite(s, qRed(s)) - overWhite(r, qRed(r))) + std::abs(overWhite(s, qGreen(s)) - overWhite(r, qGreen(r))) +
               std::abs(overWhite(s, qBlue(s)) - overWhite(r, qBlue(r)));
      const QRgb sc = classOf(s);
      const bool sourceMajor = (sc == 0 && hasClear) || std::find(major.begin(), major.end(), sc) != major.end();
      QRgb rc = 0;
      if (qAlpha(r) >= 128) {
        long best = std::numeric_limits<long>::max();
        for (QRgb c : major) {
          const long dr = qRed(c) - qRed(r), dg = qGreen(c) - qGreen(r), db = qBlue(c) - qBlue(r);
          const long d = dr * dr + dg * dg + db * db;
          if (d < best) {
            best = d;
            rc = c;
          }
        }
      }
      // Anti-aliased edge colours too rare to be a region are left to the colour error.
      if (!sourceMajor) continue;
      ++sourceCount[sc];
      ++renderedCount[rc];
      if (rc == sc) ++both[sc];
    }
  }
  Fidelity f;
  double weighted = 0, weights = 0;
  for (auto it = sourceCount.begin(); it != sourceCount.end(); ++it) {
    const double iou = double(both.value(it.key())) / double(it.value() + renderedCount.value(it.key()) - both.value(it.key()));
    weighted += iou * double(it.value());
    weights += double(it.value());
    f.worstIou = std::min(f.worstIou, iou);
  }
  f.meanIou = weights > 0 ? weighted / weights : 0;
  f.colourError = error / (3.0 * 255.0 * double(total));
  return f;
}

}  // namespace linewright::bench
