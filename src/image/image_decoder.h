#pragma once
// Decoding encoded image files (PNG, JPEG, anything Qt reads), format told from the content.

#include <cstddef>
#include <cstdint>

#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine {

struct ImageSize {
  std::uint32_t width = 0;   // pixels
  std::uint32_t height = 0;  // pixels
};

// The dimensions a file announces in its header, without decoding the pixels.
// Failure: the decoder's message (unknown format, unreadable header).
Result<ImageSize> readImageSize(const std::uint8_t* data, std::size_t size);

// Decodes the whole file to 8-bit pixels with 3 (RGB, alpha dropped without blending) or
// 4 (straight RGBA) channels. Qt's process-wide allocation limit bounds the decoded size.
// Failure: the decoder's message.
Result<Raster> decodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t channels = 4);

}  // namespace linewright::engine
