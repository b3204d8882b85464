#pragma once
// PNG encoding of plain rasters: 3 channels give colour type 2 (RGB), 4 give colour type 6 (RGBA).

#include <cstdint>
#include <vector>

#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine {

// The PNG file's bytes at 8 bits per channel with the encoder's default compression.
// Failure: the encoder's message (an empty raster or a channel count other than 3 or 4 is refused).
Result<std::vector<std::uint8_t>> encodePng(const Raster& raster);

}  // namespace linewright::engine
