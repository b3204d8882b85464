#include "src/image/image_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <limits>

namespace linewright::engine {

namespace {

// Qt reads through a QIODevice; the bytes are borrowed, not copied.
struct BorrowedReader {
  QByteArray bytes;
  QBuffer buffer;
  QImageReader reader;

  BorrowedReader(const std::uint8_t* data, std::size_t size)
      : bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setDevice(&buffer);
  }
};

std::string readerError(const QImageReader& reader) {
  const std::string text = reader.errorString().toStdString();
  return text.empty() ? std::string("Unknown error") : text;
}

}  // namespace

Result<ImageSize> readImageSize(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  BorrowedReader r(data, size);
  if (!r.reader.canRead()) return fail(readerError(r.reader));
  const QSize s = r.reader.size();
  if (!s.isValid()) return fail("Image size unknown");
  return ImageSize{static_cast<std::uint32_t>(s.width()), static_cast<std::uint32_t>(s.height())};
}

Result<Raster> decodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t channels) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  BorrowedReader r(data, size);
  QImage image;
  if (!r.reader.read(&image) || image.isNull()) return fail(readerError(r.reader));

  const QImage::Format format = channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
  if (image.format() != format) image.convertTo(format);
  if (image.isNull()) return fail("Failed to convert the decoded image");

  Raster out = makeRaster(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
                          channels == 3 ? 3u : 4u);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::memcpy(out.row(y), image.constScanLine(static_cast<int>(y)), out.rowBytes());
  }
  return out;
}

}  // namespace linewright::engine
