#pragma once
// Decoding encoded image files, format told from the content: PNG and JPEG with libpng and libjpeg,
// anything else Qt reads through the picture module (gui_imaging.h), loaded when first needed.
// Every path first makes the checks of decode_checks.h: SVG pictures are drawn only when they pass
// checkSvgPicture (self-contained, text only with fonts), a file that stops early is refused as
// damaged, and a picture beyond the decoding limit as too large.

#include <cstddef>
#include <cstdint>

#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine {

struct ImageSize {
  std::uint32_t width = 0;   // pixels
  std::uint32_t height = 0;  // pixels
};

// The dimensions a file announces in its header, without decoding the pixels (for GIF the logical
// screen, which is what decoding gives). Failure: the decoder's message (unknown format,
// unreadable header), the SVG refusal, or "the picture is damaged (...)"; the size limit only
// for formats decoded whole to learn their size.
Result<ImageSize> readImageSize(const std::uint8_t* data, std::size_t size);

// Decodes the whole file to 8-bit pixels with 3 (RGB, alpha dropped without blending) or
// 4 (straight RGBA) channels. Failure: the decoder's message, the SVG refusal, "the picture is
// damaged (...)", or "the picture is too large: ..." beyond the decoding limit.
Result<Raster> decodeImage(const std::uint8_t* data, std::size_t size, std::uint32_t channels = 4);

// decodeImage with `channels` 0 meaning RGBA when the picture has an alpha channel (or a PNG
// transparency key), RGB otherwise; a JPEG reduced inside its decoder by `jpegReduction` (1, 2, 4
// or 8, sides rounded up). Failures as decodeImage's.
Result<Raster> decodePicture(const std::uint8_t* data, std::size_t size, std::uint32_t channels,
                             std::uint32_t jpegReduction);

}  // namespace linewright::engine
