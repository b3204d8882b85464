#pragma once
// PNG decoding with libpng: every colour type and bit depth becomes 8-bit RGB or straight RGBA,
// without gamma correction (the file's samples as they are stored, which is what is drawn on the
// screen too). A file cut short or with a broken checksum or compressed stream is reported damaged.

#include <cstddef>
#include <cstdint>

#include "src/image/codecs/codec_result.h"
#include "src/image/picture_signatures.h"

namespace linewright::engine::codecs {

// Whether the bytes start with the PNG signature.
using engine::looksLikePng;

// The size announced by the header (width and height filled, no pixels).
Decoded readPngHeader(const std::uint8_t* data, std::size_t size);

// channels 3: RGB (alpha dropped without blending); 4: RGBA; 0: RGBA when the file has any
// transparency (an alpha channel or a tRNS chunk), RGB otherwise.
Decoded decodePng(const std::uint8_t* data, std::size_t size, std::uint32_t channels, const DecodeLimits& limits);

}  // namespace linewright::engine::codecs
