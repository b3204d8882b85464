#pragma once
// JPEG decoding with libjpeg: greyscale, YCbCr and (Adobe) CMYK files become 8-bit RGB, with the
// library's default (accurate) inverse DCT and smooth upsampling; EXIF orientation is not applied.
// A file that ends before its last scan is reported damaged rather than drawn half grey.

#include <cstddef>
#include <cstdint>

#include "src/image/codecs/codec_result.h"
#include "src/image/picture_signatures.h"

namespace linewright::engine::codecs {

// Whether the bytes start with a JPEG start-of-image marker.
using engine::looksLikeJpeg;

// The size announced by the frame header (width and height filled, no pixels).
Decoded readJpegHeader(const std::uint8_t* data, std::size_t size);

// The picture as RGB (3 channels) or RGBA with opaque alpha (4), reduced inside the decoder by
// `reduction` (1, 2, 4 or 8: the DCT scaling, sides rounded up). The limit applies to the
// reduced size.
Decoded decodeJpeg(const std::uint8_t* data, std::size_t size, std::uint32_t channels, std::uint32_t reduction,
                   const DecodeLimits& limits);

}  // namespace linewright::engine::codecs
