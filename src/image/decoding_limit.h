#pragma once
// The one bound on a decoded picture's memory, shared by every host (the window, the command-line
// tool, tests): Qt's process-wide image allocation limit, set by the engine.

#include <cstdint>
#include <optional>
#include <string>

namespace linewright::engine {

// Megabytes a decoded picture may take at 4 bytes a pixel: room for the editor's largest logo,
// 8000 x 8000 pixels (244 MB), and for Qt's wider pixel formats of it.
inline constexpr int DECODING_LIMIT_MB = 512;

// Sets Qt's allocation limit to the engine's limit, once per process; later calls do nothing.
// The engine's decoders call it before they read; a host calls it at start-up so that its own
// image readers, which run before any engine command, share the limit.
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
