#include "src/image/png_encoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <limits>

namespace linewright::engine {

Result<std::vector<std::uint8_t>> encodePng(const Raster& raster) {
  if (raster.empty()) return fail("Image is empty");
  if (raster.channels != 3 && raster.channels != 4) return fail("Unsupported channel count");
  if (raster.width > std::uint32_t(std::numeric_limits<int>::max() / 4) ||
      raster.height > std::uint32_t(std::numeric_limits<int>::max())) {
    return fail("Image dimensions are too large");
  }
  // Wraps the pixels without copying; Qt writes RGB888 as colour type 2 and RGBA8888 as type 6.
  const QImage image(raster.pixels.data(), static_cast<int>(raster.width), static_cast<int>(raster.height),
                     static_cast<qsizetype>(raster.rowBytes()),
                     raster.channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) {
    const std::string text = writer.errorString().toStdString();
    return fail(text.empty() ? std::string("Unknown error") : text);
  }
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace linewright::engine
