#include "src/image/decoding_limit.h"

#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace linewright::engine {
namespace {

std::atomic<int> g_limitMb{DECODING_LIMIT_MB};
std::once_flag g_applied;

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void applyDecodingLimit() {
  std::call_once(g_applied, [] { QImageReader::setAllocationLimit(g_limitMb.load()); });
}

void setDecodingLimitMb(int megabytes) {
  megabytes = std::max(1, megabytes);
  g_limitMb.store(megabytes);
  std::call_once(g_applied, [] {});  // the engine's own default must not replace this one later
  QImageReader::setAllocationLimit(megabytes);
}

int decodingLimitMb() { return g_limitMb.load(); }

std::optional<std::string> tooLargeToDecode(std::uint32_t width, std::uint32_t height, int bytesPerPixel) {
  constexpr double MIB = 1024.0 * 1024.0;
  const double bytes = double(width) * double(height) * double(std::max(4, bytesPerPixel));
  const int limit = decodingLimitMb();
  if (bytes <= double(limit) * MIB) return std::nullopt;
  const auto side = static_cast<long long>(std::floor(std::sqrt(double(limit) * MIB / 4.0)));
  return "the picture is too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels take " +
         oneDecimal(bytes / MIB) + " MB decoded, above the limit of " + std::to_string(limit) + " MB (about " +
         std::to_string(side) + " x " + std::to_string(side) + " pixels)";
}

}  // namespace linewright::engine
