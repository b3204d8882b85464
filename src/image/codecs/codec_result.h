#pragma once
// What the format decoders below report: the pixels, or why there are none, told apart so that
// the caller can word each case for the user.

#include <cstdint>
#include <string>

#include "src/image/raster.h"

namespace linewright::engine::codecs {

enum class DecodeFailure {
  None,
  NotThisFormat,  // the bytes do not start like this format
  Damaged,        // the format is right but the data is cut short or broken
  TooLarge,       // the header announces more pixels than the caller allows
  Unsupported,    // a valid file of a kind this decoder does not read (e.g. 12-bit JPEG)
  OutOfMemory,
};

struct Decoded {
  Raster raster;
  DecodeFailure failure = DecodeFailure::None;
  std::string detail;  // the decoder's own words, for the message
  std::uint32_t width = 0, height = 0;  // as the header announces them, when it was read

  bool ok() const { return failure == DecodeFailure::None; }
};

// What a decoder may allocate: at most `maxPixels` pixels (width x height) for one picture.
struct DecodeLimits {
  std::uint64_t maxPixels = 0;  // 0: no limit
};

}  // namespace linewright::engine::codecs
