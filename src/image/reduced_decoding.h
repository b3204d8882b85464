#pragma once
// Decoding a picture that will be shown much smaller than it is: a JPEG is reduced inside its
// decoder (DCT scaling to 1/2, 1/4 or 1/8), which costs a fraction of decoding every pixel and
// then filtering them all away again.

#include <cstddef>
#include <cstdint>

#include "src/core/result.h"
#include "src/image/image_decoder.h"
#include "src/image/raster.h"

namespace linewright::engine {

// The reduction (1, 2, 4 or 8) that keeps at least twice the wanted pixels on both axes of a
// full x full-pixel picture (width and height checked apart); 1 when nothing is wanted.
std::uint32_t jpegReduction(std::uint32_t fullWidth, std::uint32_t fullHeight, std::uint32_t wantedWidth,
                            std::uint32_t wantedHeight);

// The size decodeImageReduced() gives for a file whose header announces `full` pixels: all of
// them, or for a JPEG the size its decoder reduces it to. For charging the decoding before it is done.
ImageSize reducedDecodingSize(const std::uint8_t* data, std::size_t size, ImageSize full, std::uint32_t wantedWidth,
                              std::uint32_t wantedHeight);

// The whole file decoded (format told from the content) to 8-bit RGB, or to straight RGBA when
// the picture has an alpha channel; a JPEG at least twice as large as wanted x wanted on both
// axes arrives reduced by jpegReduction(); the decoding limit applies to the size decoded.
// Failure: as decodeImage's.
Result<Raster> decodeImageReduced(const std::uint8_t* data, std::size_t size, std::uint32_t wantedWidth,
                                  std::uint32_t wantedHeight);

}  // namespace linewright::engine
