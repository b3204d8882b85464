#include "src/pdf/generator/page_geometry.h"

#include <charconv>
#include <cmath>

namespace linewright::engine::pdf {

std::string shortestFloatText(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::uint64_t ruledLineCount(float height, float spacing) {
  // A zero or negative spacing would put every line at one height without end.
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) return 0;
  const float count = height / spacing;
  if (!(count > 0.0f)) return 0;  // negative or NaN
  if (count >= static_cast<float>(MAX_RULED_LINES)) return MAX_RULED_LINES;
  return static_cast<std::uint64_t>(count);
}

}  // namespace linewright::engine::pdf
