/*
 * Draws the logo mark from the SVG built into the program's resources onto a transparent image at
 * physical pixel size, and tags it with the device pixel ratio. The pixmap variant keeps a static
 * cache of drawn pixmaps keyed by pixel count. The application icon takes the 128, 256 and 512 px
 * PNG files when findDataFile finds them, and otherwise uses the drawn mark at that size.
 */
#include "ui/theme/widgets/logo.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "ui/platform/data_files.h"

namespace linewright::ui {

QImage logoImage(int logicalSize, qreal devicePixelRatio) {
  if (logicalSize <= 0) return QImage();
  // Rounds up: 24 logical px at ratio 1.5 gives 36 pixels, and at 1.25 gives 30.
  const int pixels = int(std::ceil(logicalSize * devicePixelRatio));
  QSvgRenderer svg(QStringLiteral(":/linewright/linewright-mark.svg"));
  if (!svg.isValid()) return QImage();
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  svg.render(&painter, QRectF(0, 0, pixels, pixels));
  painter.end();
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

QPixmap logoPixmap(int logicalSize, qreal devicePixelRatio) {
  if (logicalSize <= 0) return QPixmap();
  const int pixels = int(std::ceil(logicalSize * devicePixelRatio));
  // Keyed by physical pixels, so 32 at 2.0 and 64 at 1.0 share one entry; a failed draw is never
  // stored, so a later call tries again.
  static QHash<int, QPixmap> cache;
  const auto found = cache.constFind(pixels);
  QPixmap pixmap;
  if (found != cache.constEnd()) {
    pixmap = *found;
  } else {
    QImage image = logoImage(logicalSize, devicePixelRatio);
    if (image.isNull()) return QPixmap();
    pixmap = QPixmap::fromImage(std::move(image));
    cache.insert(pixels, pixmap);
  }
  // The cached pixmap may have been stored under another ratio, so each returned copy gets the
  // requested one.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {128, 256, 512}) {
    const QString file = findDataFile(QStringLiteral("icons/linewright-%1.png").arg(size));
    if (!file.isEmpty()) {
      icon.addFile(file, QSize(size, size));
    } else {
      icon.addPixmap(logoPixmap(size));
    }
  }
  return icon;
}

}  // namespace linewright::ui
