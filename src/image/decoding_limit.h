#pragma once
// The one bound on a decoded picture's memory, shared by every host (the window, the command-line
// tool, tests): the engine's decoders check it before they allocate, and the picture module sets
// it as Qt's process-wide image allocation limit.

#include <cstdint>
#include <optional>
#include <string>

namespace linewright::engine {

// Megabytes a decoded picture may take at 4 bytes a pixel: room for the editor's largest logo,
// 8000 x 8000 pixels (244 MB), and for Qt's wider pixel formats of it.
inline constexpr int DECODING_LIMIT_MB = 512;

// Hands the limit to the picture module when it is in place (registered or loaded; it is also
// handed over then). A host calls it at start-up, after registering the module, so that its own
// image readers share the limit.
void applyDecodingLimit();

// For hosts that must decode less than the engine allows (the fuzzers): the limit in megabytes
// (at least 1) from now on, for Qt and for the engine's messages alike.
void setDecodingLimitMb(int megabytes);

// The limit in force, in megabytes.
int decodingLimitMb();

// "the picture is too large: W x H pixels take N MB decoded, above the limit of L MB (about S x S
// pixels)" when width x height pixels at `bytesPerPixel` (at least 4: the engine works in RGBA)
// exceed the limit; nothing otherwise.
std::optional<std::string> tooLargeToDecode(std::uint32_t width, std::uint32_t height, int bytesPerPixel = 4);

}  // namespace linewright::engine
