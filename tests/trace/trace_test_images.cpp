/*
 * Builds the synthetic pictures that the tracer tests feed in, encodes them as PNG, renders traced
 * SVG back to pixels, and scores how closely a rendering matches its source. Most logos are flat
 * fills drawn with antialiasing off, so each has a small, exact set of colours; manyColourLogo and
 * speckledLogo are the exceptions, built to stress many colours and every clustering rule. compare
 * expects a source and a rendering of the same size and reports per-colour overlap and a mean
 * colour error. Randomness comes from fixed seeds, so every picture is the same on each run.
 */
#include "trace/trace_test_images.h"

#include <QBuffer>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace linewright::testing {
namespace {

// Format_RGBA8888 keeps the bytes in R, G, B, A order in memory whatever the machine's byte order.
QImage canvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_RGBA8888);
  image.fill(fill);
  return image;
}

// Antialiasing off and no pen mean shapes are filled by the brush alone, so edges carry no blended
// colours.
struct Painter : QPainter {
  explicit Painter(QImage* image) : QPainter(image) {
    setRenderHint(QPainter::Antialiasing, false);
    setPen(Qt::NoPen);
  }
};

// A pixel's colour class: alpha below 128 becomes 0 (see-through), otherwise the RGB with alpha
// forced to 255. For example, 0x7fABCDEF gives 0 and 0x80ABCDEF gives 0xffABCDEF.
QRgb classOf(QRgb pixel) { return qAlpha(pixel) < 128 ? 0 : (pixel | 0xff000000u); }

}  // namespace

// Built row by row: two rows of pixels, copied into every line.
QImage checkerboard(int side, int cell) {
  // Format_Mono stores one bit per pixel; index 0 is white and 1 is black, so a pixel value of 1
  // is black.
  QImage board(side, side, QImage::Format_Mono);
  board.setColor(0, qRgb(255, 255, 255));
  board.setColor(1, qRgb(0, 0, 0));
  QImage rows[2] = {QImage(side, 1, QImage::Format_Mono), QImage(side, 1, QImage::Format_Mono)};
  for (int parity = 0; parity < 2; ++parity) {
    rows[parity].fill(0);
    // Parity 1 shifts the pattern by one cell: with cell 8, pixel x=8 is 1 in parity 0 and 0 in
    // parity 1.
    for (int x = 0; x < side; ++x) rows[parity].setPixel(x, 0, ((x / cell) + parity) % 2);
  }
  for (int y = 0; y < side; ++y) {
    // Whole scan lines are copied, padding included, instead of setting each pixel; y/cell picks
    // the row, so the cell rows alternate.
    std::memcpy(board.scanLine(y), rows[(y / cell) % 2].constScanLine(0), std::size_t(board.bytesPerLine()));
  }
  return board;
}

QImage shapesLogo() {
  QImage image = canvas(240, 200, Qt::white);
  Painter p(&image);
  p.setBrush(QColor(200, 30, 40));
  p.drawRect(20, 20, 90, 60);
  p.setBrush(QColor(30, 60, 190));
  p.drawEllipse(QPoint(165, 70), 50, 50);
  p.setBrush(QColor(20, 150, 60));
  p.drawPolygon(QPolygon({QPoint(30, 180), QPoint(110, 180), QPoint(70, 105)}));
  p.setBrush(QColor(250, 200, 20));
  p.drawRect(140, 140, 70, 40);
  return image;
}

QImage strokesLogo() {
  QImage image = canvas(260, 120, Qt::white);
  Painter p(&image);
  p.setBrush(QColor(25, 35, 90));
  const int s = 9;  // stroke width
  // "L"
  p.drawRect(15, 20, s, 80);
  p.drawRect(15, 91, 45, s);
  // "T"
  p.drawRect(70, 20, 56, s);
  p.drawRect(93, 20, s, 80);
  // "O"
  QPainterPath o;
  o.addEllipse(QPointF(160, 60), 28, 40);
  // The inner ellipse goes into the same path, and the path's default odd-even fill leaves it
  // empty, giving a ring s pixels thick.
  o.addEllipse(QPointF(160, 60), 28 - s, 40 - s);
  p.drawPath(o);
  // "E"
  p.drawRect(205, 20, s, 80);
  p.drawRect(205, 20, 40, s);
  p.drawRect(205, 56, 32, s);
  p.drawRect(205, 91, 40, s);
  return image;
}

QImage ringLogo() {
  QImage image = canvas(220, 220, Qt::white);
  Painter p(&image);
  QPainterPath ring;
  ring.addEllipse(QPointF(110, 110), 90, 90);
  ring.addEllipse(QPointF(110, 110), 55, 55);
  p.setBrush(QColor(230, 120, 20));
  p.drawPath(ring);
  p.setBrush(QColor(40, 40, 40));
  // The dark disc is drawn over the white that the ring's hole leaves, as a colour of its own.
  p.drawEllipse(QPointF(110, 110), 20, 20);
  return image;
}

QImage transparentLogo() {
  // Starts fully transparent, so the outside and the hole keep alpha 0.
  QImage image = canvas(240, 180, Qt::transparent);
  Painter p(&image);
  QPainterPath badge;
  badge.addRoundedRect(QRectF(20, 20, 200, 140), 30, 30);
  badge.addEllipse(QPointF(85, 90), 40, 40);  // see-through hole
  p.setBrush(QColor(110, 40, 160));
  p.drawPath(badge);
  // The white bars are opaque, so they form their own class, apart from the see-through
  // background.
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(140, 60, 60, 14);
  p.drawRect(140, 100, 60, 14);
  return image;
}

QImage fourColourLogo(int side) {
  QImage image = canvas(side, side, QColor(255, 255, 255));
  Painter p(&image);
  // u scales a 512-unit design to `side`, so the layout keeps its proportions at any size; side
  // 256 gives u 0.5 and the first circle centre at (90, 100).
  const double u = side / 512.0;
  p.setBrush(QColor(20, 60, 160));
  p.drawEllipse(QPointF(180 * u, 200 * u), 130 * u, 130 * u);
  p.setBrush(QColor(230, 80, 30));
  p.drawRect(QRectF(250 * u, 260 * u, 200 * u, 190 * u));
  p.setBrush(QColor(30, 30, 30));
  QPainterPath ring;
  ring.addEllipse(QPointF(380 * u, 130 * u), 90 * u, 90 * u);
  ring.addEllipse(QPointF(380 * u, 130 * u), 50 * u, 50 * u);
  p.drawPath(ring);
  p.drawRect(QRectF(40 * u, 400 * u, 170 * u, 40 * u));
  return image;
}

QImage manyColourLogo(int side) {
  QImage image = canvas(side, side, QColor(250, 248, 240));
  QPainter p(&image);
  // Antialiasing on, together with the gradient band, gives many blended colours at the edges,
  // unlike the flat logos.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  QLinearGradient band(0, 0, side, 0);
  band.setColorAt(0, QColor(20, 90, 200));
  band.setColorAt(1, QColor(240, 120, 40));
  p.setBrush(band);
  p.drawRect(QRectF(0, 0, side, side * 0.12));
  // Seed 7 makes the positions and sizes repeat on every run.
  std::mt19937 random(7);
  std::vector<QColor> palette;
  // Hue, saturation and value each step by a fixed stride modulo their range; saturation stays
  // within 120..255 and value within 90..255.
  for (int i = 0; i < 48; ++i) palette.push_back(QColor::fromHsv((i * 37) % 360, 120 + (i * 53) % 136, 90 + (i * 29) % 166));
  std::uniform_real_distribution<double> pos(0.02 * side, 0.98 * side), size(0.01 * side, 0.08 * side);
  for (int i = 0; i < 260; ++i) {
    p.setBrush(palette[i % palette.size()]);
    // Drawn one at a time: the order of a call's arguments is left to the compiler, and the
    // pinned tracer digests depend on which number lands where (y has always come first).
    const double y = std::max(pos(random), 0.15 * side);
    const double x = pos(random);
    const QPointF c(x, y);
    const double r = size(random);
    // i % 4 cycles through disc, half-height rectangle, triangle and ring, each sized by r.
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
  QImage image = canvas(side, side, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // A 1000-unit design scaled to `side`.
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
  // The curve is turned into an outline 40 units wide and filled like the other shapes, because
  // the pen is off.
  QPainterPathStroker stroker;
  stroker.setWidth(40 * u);
  p.drawPath(stroker.createStroke(s));
  return image;
}

QImage speckledLogo(int width, int height, std::uint32_t seed) {
  QImage image(width, height, QImage::Format_RGBA8888);
  // Grey, its 4-bit neighbours one and two steps up in red, black, and see-through of two colours:
  // near colours chain only one step, so every joining rule of the clustering is exercised.
  const QRgb palette[] = {qRgba(100, 100, 100, 255), qRgba(116, 100, 100, 255), qRgba(132, 100, 100, 255),
                          qRgba(0, 0, 0, 255),       qRgba(20, 200, 20, 0),     qRgba(200, 20, 20, 100)};
  std::uint32_t state = seed;
  // A linear congruential step; only the bits above the lowest eight are used, because such a
  // generator's low bits cycle quickly.
  const auto random = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  image.fill(palette[0]);
  // Blocks of one colour, then single pixels and short lines scattered over them.
  for (int i = 0; i < width * height / 400 + 4; ++i) {
    const int x = int(random(std::uint32_t(width))), y = int(random(std::uint32_t(height)));
    const int w = 1 + int(random(24)), h = 1 + int(random(24));
    const QRgb colour = palette[random(6)];
    for (int yy = y; yy < std::min(height, y + h); ++yy)
      for (int xx = x; xx < std::min(width, x + w); ++xx) image.setPixel(xx, yy, colour);
  }
  // width*height/8 strokes follow: three in four are single pixels, and the rest are horizontal
  // lines of 1..6 pixels.
  for (int i = 0; i < width * height / 8; ++i) {
    const int x = int(random(std::uint32_t(width))), y = int(random(std::uint32_t(height)));
    const int length = random(4) == 0 ? 1 + int(random(6)) : 1;
    const QRgb colour = palette[random(6)];
    for (int xx = x; xx < std::min(width, x + length); ++xx) image.setPixel(xx, y, colour);
  }
  return image;
}

std::vector<std::uint8_t> encodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QImage renderSvg(const std::string& svg) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  // An SVG the renderer rejects gives a null QImage.
  if (!renderer.isValid()) return {};
  // Drawn premultiplied, the format QPainter draws into fastest, then converted to plain ARGB32 so
  // that pixel() yields unpremultiplied channels for compare.
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  renderer.render(&painter);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

Fidelity compare(const QImage& sourceIn, const QImage& renderedIn) {
  // Both images are brought to ARGB32, so pixel() gives straight values whatever format they
  // arrived in.
  const QImage source = sourceIn.convertToFormat(QImage::Format_ARGB32);
  const QImage rendered = renderedIn.convertToFormat(QImage::Format_ARGB32);
  std::map<QRgb, long> sourceCount, renderedCount, both;
  std::vector<QRgb> palette;
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      const QRgb c = classOf(source.pixel(x, y));
      // The palette holds the source's opaque classes in first-seen order; class 0 stays out, so
      // see-through never wins the nearest-colour match.
      if (sourceCount[c]++ == 0 && c != 0) palette.push_back(c);
    }
  Fidelity f;
  double error = 0;
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      const QRgb s = source.pixel(x, y);
      const QRgb r = rendered.pixel(x, y);
      QRgb cls = 0;
      // Each mostly opaque rendered pixel maps to the nearest palette colour by squared RGB
      // distance, and ties keep the earlier colour; rendered (210,35,40) against red (200,30,40)
      // and blue (30,60,190) gives 125 against 55525, so red.
      if (qAlpha(r) >= 128) {
        long best = std::numeric_limits<long>::max();
        for (QRgb c : palette) {
          const long dr = qRed(c) - qRed(r), dg = qGreen(c) - qGreen(r), db = qBlue(c) - qBlue(r);
          const long d = dr * dr + dg * dg + db * db;
          if (d < best) {
            best = d;
            cls = c;
          }
        }
      }
      ++renderedCount[cls];
      if (cls == classOf(s)) ++both[cls];
      // Flattens a pixel over white before comparing, so a see-through pixel counts as white
      // whatever its stored colour: alpha 0 gives 255 on every channel.
      const auto overWhite = [](QRgb c, int channel) {
        const double a = qAlpha(c) / 255.0;
        return channel * a + 255.0 * (1 - a);
      };
      error += std::abs(overWhite(s, qRed(s)) - overWhite(r, qRed(r))) +
               std::abs(overWhite(s, qGreen(s)) - overWhite(r, qGreen(r))) +
               std::abs(overWhite(s, qBlue(s)) - overWhite(r, qBlue(r)));
    }
  }
  for (const auto& [c, n] : sourceCount) {
    const double inter = double(both[c]);
    // Intersection over union of each source class, and only classes present in the source are
    // scored; 90 source pixels, 100 rendered and 80 in both give 80/(90+100-80) ≈ 0.727.
    const double iou = inter / double(n + renderedCount[c] - both[c]);
    f.iou[c] = iou;
    f.worstIou = std::min(f.worstIou, iou);
  }
  // Divided by the largest possible total difference, so 0 means identical over white and 1 means
  // every channel of every pixel differs by 255.
  f.meanColourError = error / (3.0 * 255.0 * double(source.width()) * double(source.height()));
  return f;
}

}  // namespace linewright::testing
