#pragma once
// How a picture's first bytes tell PNG and JPEG apart, as Qt's readers tell them. Header-only, so
// the document's file checks and the canvas use the very rule the decoders use, without linking them.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace linewright::engine {

inline constexpr std::uint8_t PNG_SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The bytes start with the eight bytes of the PNG signature.
inline bool looksLikePng(const std::uint8_t* data, std::size_t size) {
  return size >= sizeof PNG_SIGNATURE && std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}
// The bytes start with the JPEG start-of-image marker (FF D8).
inline bool looksLikeJpeg(const std::uint8_t* data, std::size_t size) {
  return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

}  // namespace linewright::engine
