#pragma once
// A plain 8-bit pixel buffer: rows top to bottom, channels interleaved, no padding.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace linewright::engine {

// A picture's width and height in pixels.
struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct Raster {
  std::uint32_t width = 0;     // pixels
  std::uint32_t height = 0;    // pixels
  std::uint32_t channels = 4;  // 1..4 (3 = RGB, 4 = RGBA)
  std::vector<std::uint8_t> pixels;  // width * height * channels bytes

  bool empty() const { return width == 0 || height == 0; }
  std::size_t rowBytes() const { return std::size_t(width) * channels; }
  std::uint8_t* row(std::uint32_t y) { return pixels.data() + std::size_t(y) * rowBytes(); }
  const std::uint8_t* row(std::uint32_t y) const { return pixels.data() + std::size_t(y) * rowBytes(); }
};

// A raster of the given size, every byte `fill`; dimensions in pixels.
inline Raster makeRaster(std::uint32_t width, std::uint32_t height, std::uint32_t channels, std::uint8_t fill = 0) {
  Raster r;
  r.width = width;
  r.height = height;
  r.channels = channels;
  r.pixels.assign(std::size_t(width) * height * channels, fill);
  return r;
}

}  // namespace linewright::engine
