#include "src/image/image_decoder.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "src/image/codecs/jpeg_decoding.h"
#include "src/image/codecs/png_decoding.h"
#include "src/image/decode_checks.h"
#include "src/image/decoding_limit.h"
#include "src/image/gui_imaging.h"
#include "src/image/picture_formats.h"

namespace linewright::engine {

namespace {

// Qt's GIF reader sizes a picture by its first frame when the logical screen is over ten times
// wider or higher (and over 200 pixels), yet decodes the whole screen: the screen's own width and
// height (bytes 6 to 9, little-endian) are what decoding gives, except a zero side, which Qt
// takes from the frame.
ImageSize gifScreenSize(const std::uint8_t* data, std::size_t size, ImageSize announced) {
  if (size < 10) return announced;
  const std::uint32_t width = data[6] | data[7] << 8;
  const std::uint32_t height = data[8] | data[9] << 8;
  return ImageSize{width != 0 ? width : announced.width, height != 0 ? height : announced.height};
}

// The formats whose header announces the size that decoding gives (GIF once its screen is read).
// Other readers Qt may have (icons, TIFF, TGA, ...) can announce one entry's size and decode
// another's, so their size comes from decoding.
bool headerGivesDecodedSize(const std::string& format) {
  return format == "png" || format == "jpeg" || format == "gif" || format == "bmp" || format == "webp" ||
         format == "svg";
}

std::uint64_t pixelLimit() { return std::uint64_t(decodingLimitMb()) * 1024u * 1024u / 4u; }

Error codecFailure(const codecs::Decoded& decoded, const char* format) {
  using codecs::DecodeFailure;
  switch (decoded.failure) {
    case DecodeFailure::TooLarge:
      return fail(tooLargeToDecode(decoded.width, decoded.height).value_or("the picture is too large"));
    case DecodeFailure::OutOfMemory: return fail("not enough memory to decode the picture (" + decoded.detail + ")");
    case DecodeFailure::Damaged:
      return fail(std::string("the picture is damaged (the ") + format + " file is broken: " + decoded.detail + ")");
    case DecodeFailure::Unsupported:
    case DecodeFailure::NotThisFormat:
    case DecodeFailure::None: break;
  }
  return fail(decoded.detail.empty() ? std::string("Unknown error") : decoded.detail);
}

}  // namespace

Result<ImageSize> readImageSize(const std::uint8_t* data, std::size_t size) {
  const std::string format = pictureFormat(data, size);
  if (Status checked = checkBeforeDecoding(format, data, size); !checked.ok()) return fail(checked.error());
  if (format == "png" || format == "jpeg") {
    const codecs::Decoded header =
        format == "png" ? codecs::readPngHeader(data, size) : codecs::readJpegHeader(data, size);
    if (!header.ok()) return codecFailure(header, format == "png" ? "PNG" : "JPEG");
    return ImageSize{header.width, header.height};
  }
  auto imaging = guiImaging();
  if (!imaging) return fail(imaging.error());
  auto announced = (*imaging)->readSize(data, size);
  if (!announced) return fail(announced.error());
  ImageSize s{announced->width, announced->height};
  if (format == "gif") s = gifScreenSize(data, size, s);
  if (!headerGivesDecodedSize(format)) {
    if (Status fits = checkDecodedSize(s.width, s.height); !fits.ok()) return fail(fits.error());
    auto decoded = (*imaging)->decode(data, size, 4);
    if (!decoded) return fail(decoded.error());
    s = ImageSize{decoded->width, decoded->height};
  }
  return s;
}

Result<Raster> decodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t channels) {
  return decodePicture(data, size, channels == 3 ? 3u : 4u, 1);
}

Result<Raster> decodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t channels,
                             std::uint32_t jpegReduction) {
  const std::string format = pictureFormat(data, size);
  if (Status checked = checkBeforeDecoding(format, data, size); !checked.ok()) return fail(checked.error());
  try {
    if (format == "png") {
      codecs::Decoded png = codecs::decodePng(data, size, channels, {pixelLimit()});
      if (!png.ok()) return codecFailure(png, "PNG");
      return std::move(png.raster);
    }
    if (format == "jpeg") {
      codecs::Decoded jpeg = codecs::decodeJpeg(data, size, channels == 4 ? 4u : 3u, jpegReduction, {pixelLimit()});
      if (!jpeg.ok()) return codecFailure(jpeg, "JPEG");
      return std::move(jpeg.raster);
    }
    auto imaging = guiImaging();
    if (!imaging) return fail(imaging.error());
    auto announced = (*imaging)->readSize(data, size);
    if (announced) {
      ImageSize s{announced->width, announced->height};
      if (format == "gif") s = gifScreenSize(data, size, s);
      if (Status fits = checkDecodedSize(s.width, s.height); !fits.ok()) return fail(fits.error());
    }
    return (*imaging)->decode(data, size, channels);
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to decode the picture");
  }
}

}  // namespace linewright::engine
