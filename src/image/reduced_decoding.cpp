#include "src/image/reduced_decoding.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>
#include <limits>

#include "src/image/decode_checks.h"

namespace linewright::engine {

namespace {

std::string readerError(const QImageReader& reader) {
  const std::string text = reader.errorString().toStdString();
  return text.empty() ? std::string("Unknown error") : text;
}

}  // namespace

std::uint32_t jpegReduction(std::uint32_t fullWidth, std::uint32_t fullHeight, std::uint32_t wantedWidth,
                            std::uint32_t wantedHeight) {
  if (wantedWidth == 0 || wantedHeight == 0) return 1;
  std::uint32_t f = 1;
  while (f < 8 && std::uint64_t(fullWidth / (f * 2)) >= 2ull * wantedWidth &&
         std::uint64_t(fullHeight / (f * 2)) >= 2ull * wantedHeight)
    f *= 2;
  return f;
}

Result<Raster> decodeImageReduced(const std::uint8_t* data, std::size_t size, std::uint32_t wantedWidth,
                                  std::uint32_t wantedHeight) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader;
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  reader.setDevice(&buffer);
  if (Status checked = checkBeforeDecoding(reader, data, size); !checked.ok()) return fail(checked.error());

  if (reader.format() == "jpeg") {
    const QSize full = reader.size();
    if (full.isValid()) {
      const std::uint32_t f = jpegReduction(std::uint32_t(full.width()), std::uint32_t(full.height()), wantedWidth,
                                            wantedHeight);
      // Exactly the decoder's own reduced size (rounded up, as libjpeg does), so Qt adds no
      // scaling of its own after the DCT reduction.
      if (f > 1)
        reader.setScaledSize(QSize(int((std::uint32_t(full.width()) + f - 1) / f),
                                   int((std::uint32_t(full.height()) + f - 1) / f)));
    }
  }
  // The size the decoder allocates: the reduced one when the format decodes reduced.
  const QSize allocated = reader.scaledSize().isValid() ? reader.scaledSize() : reader.size();
  if (Status fits = checkDecodedSize(reader, allocated); !fits.ok()) return fail(fits.error());
  QImage image;
  if (!reader.read(&image) || image.isNull()) return fail(readerError(reader));

  const bool alpha = image.hasAlphaChannel();
  const QImage::Format format = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
  if (image.format() != format) image.convertTo(format);
  if (image.isNull()) return fail("Failed to convert the decoded image");

  Raster out = makeRaster(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
                          alpha ? 4u : 3u);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::memcpy(out.row(y), image.constScanLine(static_cast<int>(y)), out.rowBytes());
  }
  return out;
}

}  // namespace linewright::engine
