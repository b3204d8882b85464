#pragma once
// The styled QR renderer: one QRCodeOptions record in, the bytes of a PNG file out.
// Keeps no state between calls; safe to call from several threads at once.

#include <cstdint>
#include <vector>

#include "src/core/result.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

// PNG bytes (colour type 2, or 6 when `transparency` is set and not 0) of exactly size x size
// pixels. Ignores logo_vectorized and logo_vector_data. A logo that cannot be decoded is only
// logged. Failure: one of the renderer's English messages.
Result<std::vector<std::uint8_t>> render_styled_qr(const QRCodeOptions& options);

}  // namespace linewright::engine
