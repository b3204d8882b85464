// The application icons and the large logo, rendered from the one logo mark.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "media_tool.h"

namespace linewright::media {
namespace {

bool render(QSvgRenderer& svg, int size, const QString& path) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // QImage starts with uninitialised pixels, so clearing to transparent keeps the areas the mark
  // leaves empty clear in the PNG.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter, QRectF(0, 0, size, size));
  // Painting is ended before saving so that every stroke is in the image when it is written.
  painter.end();
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "linewright-media: cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

// Returns 0 once all four PNGs are written, or 1 at the first failure; files written before the
// failure stay on disk.
int writeAppIcons(const QString& markSvg, const QString& iconDir, const QString& logoPath) {
  QSvgRenderer svg(markSvg);
  if (!svg.isValid()) {
    std::fprintf(stderr, "linewright-media: cannot read the logo mark %s\n", qPrintable(markSvg));
    return 1;
  }
  // The results of mkpath are not checked; a folder that cannot be made shows up as a write error
  // from render.
  QDir().mkpath(iconDir);
  QDir().mkpath(QFileInfo(logoPath).absolutePath());
  // For example, size 256 gives iconDir/linewright-256.png.
  for (int size : {128, 256, 512}) {
    if (!render(svg, size, QDir(iconDir).filePath(QStringLiteral("linewright-%1.png").arg(size)))) return 1;
  }
  return render(svg, 2048, logoPath) ? 0 : 1;
}

}  // namespace linewright::media
