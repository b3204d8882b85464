#pragma once
// The work behind the vectorize_logo command: encoded logo bytes in, SVG text out.

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/core/logo_limits.h"
#include "src/core/result.h"
#include "src/image/raster.h"

namespace linewright::engine {

// "Logo data size (X.XX MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image."
// with X.XX = bytes / 1 048 576.
std::string logoSizeExceededMessage(std::size_t bytes);

// Most pixels traced (2048 x 2048, about 300 MB of tracing work at most). A larger logo is
// traced from a reduced copy (nearest neighbour) and its paths scaled back, so the document still has the
// logo's own width and height; at a QR code's printed size the difference does not show.
inline constexpr std::uint64_t MAX_TRACE_PIXELS = 2048ull * 2048ull;

// The pixel size traced for a logo of `logo` pixels: itself, or the largest size of the same
// proportions within MAX_TRACE_PIXELS (each side at least 1).
PixelSize traceSize(PixelSize logo);

// Decodes the bytes (format told from the content) and traces them in memory; no file is written.
// Failure: "Failed to load logo image: {decoder's message or checkSvgPicture's refusal}" or
// "Failed to vectorize logo: {reason}".
Result<std::string> vectorizeLogoBytes(const std::uint8_t* data, std::size_t size);

}  // namespace linewright::engine
