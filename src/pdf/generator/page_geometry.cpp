/*
 * Turns a float into its shortest round-trip decimal text, using std::to_chars into a 64-byte
 * buffer.
 */
#include "src/pdf/generator/page_geometry.h"

#include <charconv>
#include <cmath>

namespace linewright::engine::pdf {

std::string shortestFloatText(float value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

}  // namespace linewright::engine::pdf
