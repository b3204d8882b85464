#include "src/image/decode_checks.h"

#include <QImage>
#include <QImageReader>

#include "src/image/decoding_limit.h"
#include "src/image/picture_damage.h"
#include "src/image/svg_checks.h"

namespace linewright::engine {

Status checkBeforeDecoding(QImageReader& reader, const std::uint8_t* data, std::size_t size) {
  applyDecodingLimit();
  if (Status svg = checkSvgPicture(reader, data, size); !svg.ok()) return svg;
  return checkPictureComplete(data, size);
}

Status checkDecodedSize(const QImageReader& reader, QSize pixels) {
  if (!pixels.isValid() || pixels.isEmpty()) return {};
  const QImage::Format format = reader.imageFormat();
  const int bytesPerPixel =
      format == QImage::Format_Invalid ? 4 : (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
  if (auto problem = tooLargeToDecode(std::uint32_t(pixels.width()), std::uint32_t(pixels.height()), bytesPerPixel))
    return fail(*problem);
  return {};
}

}  // namespace linewright::engine
