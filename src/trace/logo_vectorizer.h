#pragma once
// The work behind the vectorize_logo command: encoded logo bytes in, SVG text out.

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/core/logo_limits.h"
#include "src/core/result.h"

namespace linewright::engine {

// "Logo data size (X.XX MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image."
// with X.XX = bytes / 1 048 576.
std::string logoSizeExceededMessage(std::size_t bytes);

// Decodes the bytes (format told from the content) and traces them in memory; no file is written.
// Failure: "Failed to load logo image: {decoder's message}" or "Failed to vectorize logo: {reason}".
Result<std::string> vectorizeLogoBytes(const std::uint8_t* data, std::size_t size);

}  // namespace linewright::engine
