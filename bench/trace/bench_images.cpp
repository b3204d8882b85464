/*
 * Renders tracer SVG output to pixels and scores it against the source picture. renderSvgFile
 * paints an SVG into a transparent premultiplied image and returns it unpremultiplied. compare
 * first groups the source's pixels into colour classes and keeps those covering at least 0.1 % of
 * the area. It then maps each rendered pixel to the nearest kept colour and measures per-class
 * overlap plus a mean channel error over white.
 */
#include "bench/trace/bench_images.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace linewright::bench {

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
  // Pixels under half opacity fall into the clear class 0. Any other pixel is its colour forced
  // opaque, so opaque black (0xff000000) never collides with clear.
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
  // The rendered image is flattened over white only when the source has no translucent pixel at
  // all.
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
      // Composites one channel over white. For example, channel 0 at alpha 128 gives about 127.
      const auto overWhite = [](QRgb c, int ch) { return ch * (qAlpha(c) / 255.0) + 255.0 * (1 - qAlpha(c) / 255.0); };
      error += std::abs(overWhite(s, qRed(s)) - overWhite(r, qRed(r))) + std::abs(overWhite(s, qGreen(s)) - overWhite(r, qGreen(r))) +
               std::abs(overWhite(s, qBlue(s)) - overWhite(r, qBlue(r)));
      const QRgb sc = classOf(s);
      const bool sourceMajor = (sc == 0 && hasClear) || std::find(major.begin(), major.end(), sc) != major.end();
      // A rendered pixel under half opacity keeps class 0, the clear class.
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
    // Union is the source count plus the rendered count minus the overlap, counted only at pixels
    // whose source class is major. The denominator is at least the source count, which is never
    // zero here.
    const double iou = double(both.value(it.key())) / double(it.value() + renderedCount.value(it.key()) - both.value(it.key()));
    weighted += iou * double(it.value());
    weights += double(it.value());
    f.worstIou = std::min(f.worstIou, iou);
  }
  f.meanIou = weights > 0 ? weighted / weights : 0;
  // Divides by three channels, 255 levels and the source's pixel count, giving 0..1. Rendered is
  // read at the source's coordinates, so it must be the source's size.
  f.colourError = error / (3.0 * 255.0 * double(total));
  return f;
}

}  // namespace linewright::bench
