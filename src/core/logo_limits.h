#pragma once
// The one size bound on an encoded logo file, shared by the QR renderer and the logo tracer.

#include <cstddef>

namespace linewright::engine {

// Largest logo file accepted, in bytes (5 MiB); one byte more is refused with the size message.
inline constexpr std::size_t MAX_LOGO_BYTES = 5 * 1024 * 1024;

}  // namespace linewright::engine
