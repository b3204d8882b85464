#pragma once
// The colour tracer's settings and the small value types its stages pass along.

#include <cstddef>
#include <cstdint>

namespace linewright::engine::trace {

// Fixed settings of the logo tracer; the defaults are the values the application uses.
struct TracerSettings {
  int colorPrecision = 4;           // significant bits kept per RGB channel, 1..8
  int filterSpeckle = 4;            // patches of at most speckle² pixels are dropped, >= 0
  int layerDifference = 16;         // smallest mean-colour difference (sum over R, G, B) of a separate layer
  double cornerThreshold = 60.0;    // degrees; a turn at least this sharp is a corner
  double lengthThreshold = 4.0;     // pixels; edges no longer than this are not subdivided
  int maxIterations = 10;           // most subdivision-smoothing passes
  double spliceThreshold = 45.0;    // degrees of accumulated turning after which a spline is split
  int pathPrecision = 2;            // decimals written for path coordinates, 0..6
  int alphaThreshold = 128;         // pixels with alpha below this are see-through and never traced

  std::size_t speckleArea() const { return std::size_t(filterSpeckle) * std::size_t(filterSpeckle); }
};

// Straight (not premultiplied) 8-bit RGBA pixels, rows top to bottom; borrowed, not owned.
struct RgbaView {
  int width = 0;                     // pixels, >= 0
  int height = 0;                    // pixels, >= 0
  const std::uint8_t* data = nullptr;
  std::size_t bytesPerLine = 0;      // >= 4 * width
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PointI {
  int x = 0, y = 0;  // pixel-corner coordinates
  bool operator==(const PointI&) const = default;
};

struct PointF {
  double x = 0, y = 0;  // pixels
};

}  // namespace linewright::engine::trace
