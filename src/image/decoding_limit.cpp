#include "src/image/decoding_limit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "src/image/gui_imaging.h"

namespace linewright::engine {
namespace {

std::atomic<int> g_limitMb{DECODING_LIMIT_MB};

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void applyDecodingLimit() {
  // The picture module takes the limit when it is registered or loaded; this is for a host whose
  // module was in place before a later change of the limit.
  if (GuiImaging* imaging = loadedGuiImaging()) imaging->setDecodingLimitMb(g_limitMb.load());
}

void setDecodingLimitMb(int megabytes) {
  g_limitMb.store(std::max(1, megabytes));
  applyDecodingLimit();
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
