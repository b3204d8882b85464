#pragma once
// Lanczos resampling with three lobes, shared by QR logos and placed PDF images.

#include <cstdint>

#include "src/image/raster.h"

namespace linewright::engine {

// sinc(x) * sinc(x / 3) for |x| < 3, else 0; x in source pixels at scale 1.
float lanczos3Kernel(float x);

// Resamples `src` (any channel count; straight or premultiplied alpha alike, channels are
// filtered independently) to width x height pixels: vertical pass first, then horizontal,
// with a float intermediate; each channel rounded and bounded to 0..255 at the end.
// A zero target dimension or an empty source gives an all-zero raster of the target size.
Raster resizeLanczos3(const Raster& src, std::uint32_t width, std::uint32_t height);

}  // namespace linewright::engine
