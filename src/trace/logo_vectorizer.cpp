#include "src/trace/logo_vectorizer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "src/image/decode_checks.h"
#include "src/trace/color_tracer.h"

namespace linewright::engine {
namespace {

std::string twoDecimals(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

struct DecodedLogo {
  QImage pixels;  // what is traced, RGBA8888
  QSize size;     // the logo's own size in pixels
};

// The picture to trace: the logo itself, or when it has more than MAX_TRACE_PIXELS a reduced
// copy of the same proportions. The full-size pixels are let go before tracing starts.
Result<DecodedLogo> decodeLogo(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return fail("Image data too large");
  // The bytes are borrowed for the duration of the read, not copied.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(false);
  if (Status checked = checkBeforeDecoding(reader, data, size); !checked.ok()) return fail(checked.error());
  if (Status fits = checkDecodedSize(reader, reader.size()); !fits.ok()) return fail(fits.error());
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    std::string why = reader.errorString().toStdString();
    return fail(why.empty() ? std::string("Unknown error") : why);
  }
  const QSize logoSize = image.size();
  const QSize reduced = traceSize(logoSize);
  if (reduced != image.size()) {
    // Nearest neighbour keeps a logo's flat colours exactly; blended edge colours would each
    // become regions of their own for the tracer, which on fine patterns multiplies the paths.
    image = image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  if (image.format() != QImage::Format_RGBA8888) image.convertTo(QImage::Format_RGBA8888);
  if (image.isNull()) return fail("Failed to convert the decoded image to RGBA");
  return DecodedLogo{std::move(image), logoSize};
}

}  // namespace

std::string logoSizeExceededMessage(std::size_t bytes) {
  constexpr double MIB = 1024.0 * 1024.0;
  return "Logo data size (" + twoDecimals(double(bytes) / MIB) + " MB) exceeds maximum allowed size (" +
         twoDecimals(double(MAX_LOGO_BYTES) / MIB) + " MB). Please use a smaller image.";
}

QSize traceSize(QSize logo) {
  const std::uint64_t pixels = std::uint64_t(std::max(logo.width(), 0)) * std::uint64_t(std::max(logo.height(), 0));
  if (pixels <= MAX_TRACE_PIXELS) return logo;
  const double factor = std::sqrt(double(MAX_TRACE_PIXELS) / double(pixels));
  std::uint64_t width = std::max<std::uint64_t>(1, std::uint64_t(std::floor(logo.width() * factor)));
  std::uint64_t height = std::max<std::uint64_t>(1, std::uint64_t(std::floor(logo.height() * factor)));
  // A side held at one pixel leaves the whole bound to the other.
  if (width * height > MAX_TRACE_PIXELS) {
    if (width == 1) height = MAX_TRACE_PIXELS;
    else width = MAX_TRACE_PIXELS / height;
  }
  return QSize(int(width), int(height));
}

Result<std::string> vectorizeLogoBytes(const std::uint8_t* data, std::size_t size) {
  auto logo = decodeLogo(data, size);
  if (!logo) return fail("Failed to load logo image: " + logo.error());
  const QImage& pixels = logo->pixels;
  // The document keeps the logo's own pixel size even when a reduced copy was traced.
  const QSize document = logo->size;
  const trace::RgbaView view{pixels.width(), pixels.height(), pixels.constBits(), std::size_t(pixels.bytesPerLine())};
  try {
    return trace::traceToSvg(view, document.width(), document.height());
  } catch (const std::bad_alloc&) {
    return fail("Failed to vectorize logo: not enough memory to trace a " + std::to_string(pixels.width()) + "x" +
                std::to_string(pixels.height()) + " image");
  }
}

}  // namespace linewright::engine
