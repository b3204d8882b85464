#pragma once
// The one size bound on an encoded logo file, shared by the QR renderer, the logo tracer and the
// readers of JSON that refuse a longer logo while reading it, and the logo's default size ratio.

#include <cstddef>
#include <cstdio>
#include <string>

namespace linewright::engine {

// Largest logo file accepted, in bytes (5 MiB); one byte more is refused with the size message.
inline constexpr std::size_t MAX_LOGO_BYTES = 5 * 1024 * 1024;
// A logo's edge as a fraction of its code's edge when no ratio is given.
inline constexpr double DEFAULT_LOGO_SIZE_RATIO = 0.2;
inline constexpr float DEFAULT_LOGO_RATIO = static_cast<float>(DEFAULT_LOGO_SIZE_RATIO);

// "Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image."
// for a logo of `bytes` bytes (megabytes of 1048576 bytes, two decimals).
inline std::string logoSizeMessage(std::size_t bytes) {
  char text[160];
  std::snprintf(text, sizeof text,
                "Logo data size (%.2f MB) exceeds maximum allowed size (%.2f MB). Please use a smaller image.",
                double(bytes) / 1048576.0, double(MAX_LOGO_BYTES) / 1048576.0);
  return text;
}

}  // namespace linewright::engine
