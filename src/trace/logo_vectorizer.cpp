#include "src/trace/logo_vectorizer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <limits>
#include <new>

#include "src/trace/color_tracer.h"

namespace linewright::engine {
namespace {

std::string twoDecimals(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

Result<QImage> decodeLogo(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  // The bytes are borrowed for the duration of the read, not copied.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    std::string why = reader.errorString().toStdString();
    return fail(why.empty() ? std::string("Unknown error") : why);
  }
  if (image.format() != QImage::Format_RGBA8888) image.convertTo(QImage::Format_RGBA8888);
  if (image.isNull()) return fail("Failed to convert the decoded image to RGBA");
  return image;
}

}  // namespace

std::string logoSizeExceededMessage(std::size_t bytes) {
  constexpr double MIB = 1024.0 * 1024.0;
  return "Logo data size (" + twoDecimals(double(bytes) / MIB) + " MB) exceeds maximum allowed size (" +
         twoDecimals(double(MAX_LOGO_BYTES) / MIB) + " MB). Please use a smaller image.";
}

Result<std::string> vectorizeLogoBytes(const std::uint8_t* data, std::size_t size) {
  auto image = decodeLogo(data, size);
  if (!image) return fail("Failed to load logo image: " + image.error());
  const QImage& pixels = image.value();
  const trace::RgbaView view{pixels.width(), pixels.height(), pixels.constBits(), std::size_t(pixels.bytesPerLine())};
  try {
    return trace::traceToSvg(view);
  } catch (const std::bad_alloc&) {
    return fail("Failed to vectorize logo: not enough memory to trace a " + std::to_string(pixels.width()) + "x" +
                std::to_string(pixels.height()) + " image");
  }
}

}  // namespace linewright::engine
