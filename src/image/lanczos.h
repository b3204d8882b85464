#pragma once
// Lanczos resampling with three lobes, shared by QR logos and placed PDF images.

#include <cstdint>

#include "src/image/raster.h"

namespace linewright::engine {

// Longest side filtered directly, in pixels. Shrinking weighs about six source pixels per pixel
// of the side (24 bytes of weights, and a float row as long as the source's), so a picture a
// few pixels high but millions long, which a BMP of a few hundred bytes can announce, would need
// gigabytes. Real pictures are far shorter (a JPEG side stops at 65 535 pixels).
inline constexpr std::uint32_t MAX_FILTERED_SIDE = 1u << 20;

// sinc(x) * sinc(x / 3) for |x| < 3, else 0; x in source pixels at scale 1.
float lanczos3Kernel(float x);

// Resamples `src` (any channel count; straight or premultiplied alpha alike, channels are
// filtered independently) to width x height pixels: vertical pass first, then horizontal,
// with a float intermediate; each channel rounded and bounded to 0..255 at the end.
// A zero target dimension or an empty source gives an all-zero raster of the target size.
// A side longer than MAX_FILTERED_SIDE that is being shrunk is first averaged down in whole
// blocks to at most that length.
Raster resizeLanczos3(const Raster& src, std::uint32_t width, std::uint32_t height);

}  // namespace linewright::engine
