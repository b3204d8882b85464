#pragma once
// PNG encoding of plain rasters: 3 channels give colour type 2 (RGB), 4 give colour type 6 (RGBA).
// Written here rather than through QImageWriter, which spends most of its time converting rows.

#include <cstdint>
#include <vector>

#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine {

// The PNG file's bytes at 8 bits per channel, zlib level 2, rows filtered none/sub/up.
// Failure: the encoder's message (an empty raster or a channel count other than 3 or 4 is refused).
Result<std::vector<std::uint8_t>> encodePng(const Raster& raster);

}  // namespace linewright::engine
