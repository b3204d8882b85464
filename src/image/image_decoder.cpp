#include "src/image/image_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstdint>
#include <cstring>
#include <limits>

#include "src/image/decode_checks.h"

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

// Qt's GIF reader sizes a picture by its first frame when the logical screen is over ten times
// wider or higher (and over 200 pixels), yet decodes the whole screen: the screen's own width and
// height (bytes 6 to 9, little-endian) are what decoding gives, except a zero side, which Qt
// takes from the frame.
QSize gifScreenSize(const std::uint8_t* data, std::size_t size, QSize announced) {
  if (size < 10) return announced;
  const int width = data[6] | data[7] << 8;
  const int height = data[8] | data[9] << 8;
  return QSize(width != 0 ? width : announced.width(), height != 0 ? height : announced.height());
}

// The formats whose header announces the size that decoding gives (GIF once its screen is read).
// Other readers Qt may have (icons, TIFF, TGA, ...) can announce one entry's size and decode
// another's, so their size comes from decoding.
bool headerGivesDecodedSize(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "gif" || format == "bmp" || format == "webp" ||
         format == "svg";
}

}  // namespace

Result<ImageSize> readImageSize(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  BorrowedReader r(data, size);
  if (Status checked = checkBeforeDecoding(r.reader, data, size); !checked.ok()) return fail(checked.error());
  if (!r.reader.canRead()) return fail(readerError(r.reader));
  QSize s = r.reader.size();
  if (!s.isValid()) return fail("Image size unknown");
  if (r.reader.format() == "gif") s = gifScreenSize(data, size, s);
  if (!headerGivesDecodedSize(r.reader.format())) {
    if (Status fits = checkDecodedSize(r.reader, s); !fits.ok()) return fail(fits.error());
    QImage image;
    if (!r.reader.read(&image) || image.isNull()) return fail(readerError(r.reader));
    s = image.size();
  }
  return ImageSize{static_cast<std::uint32_t>(s.width()), static_cast<std::uint32_t>(s.height())};
}

namespace {

Raster copyFrom(QImage image, std::uint32_t channels) {
  const QImage::Format format = channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
  if (image.format() != format) image.convertTo(format);
  Raster out;
  if (image.isNull()) return out;
  out = makeRaster(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()), channels);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::memcpy(out.row(y), image.constScanLine(static_cast<int>(y)), out.rowBytes());
  }
  return out;
}

}  // namespace

Result<Raster> decodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t channels) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  channels = channels == 3 ? 3u : 4u;
  BorrowedReader r(data, size);
  if (Status checked = checkBeforeDecoding(r.reader, data, size); !checked.ok()) return fail(checked.error());
  const QSize announced = r.reader.size();
  const bool gif = r.reader.format() == "gif";
  if (Status fits = checkDecodedSize(r.reader, gif ? gifScreenSize(data, size, announced) : announced); !fits.ok())
    return fail(fits.error());

  // Fast path for 32-bit decodes (PNG with alpha, JPEG): the decoder writes straight into the
  // raster's memory and the channels are reordered in place, so no second copy of the picture
  // is made. Large fresh buffers are costly to touch, so this matters for every logo.
  const QImage::Format native = r.reader.imageFormat();
  if (channels == 4 && announced.isValid() && !announced.isEmpty() &&
      (native == QImage::Format_ARGB32 || native == QImage::Format_RGB32)) {
    Raster out = makeRaster(static_cast<std::uint32_t>(announced.width()),
                            static_cast<std::uint32_t>(announced.height()), 4);
    QImage target(out.pixels.data(), announced.width(), announced.height(), static_cast<qsizetype>(out.rowBytes()),
                  native);
    if (!r.reader.read(&target) || target.isNull()) return fail(readerError(r.reader));
    if (target.constBits() != out.pixels.data() || target.format() != native || target.size() != announced) {
      return copyFrom(std::move(target), channels);  // the decoder chose its own buffer after all
    }
    // 0xAARRGGBB words are B, G, R, A bytes in memory on little-endian machines.
    const bool opaque = native == QImage::Format_RGB32;
    for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
      QRgb v;
      std::memcpy(&v, out.pixels.data() + i, sizeof v);
      out.pixels[i] = static_cast<std::uint8_t>(qRed(v));
      out.pixels[i + 1] = static_cast<std::uint8_t>(qGreen(v));
      out.pixels[i + 2] = static_cast<std::uint8_t>(qBlue(v));
      out.pixels[i + 3] = opaque ? 255 : static_cast<std::uint8_t>(qAlpha(v));
    }
    return out;
  }

  QImage image;
  if (!r.reader.read(&image) || image.isNull()) return fail(readerError(r.reader));
  Raster out = copyFrom(std::move(image), channels);
  if (out.empty()) return fail("Failed to convert the decoded image");
  return out;
}

}  // namespace linewright::engine
