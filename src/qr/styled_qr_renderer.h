#pragma once
// The styled QR renderer: one QRCodeOptions record in, the code's pixels out (and, for the
// generate_qr_code command, those pixels as a PNG file). Keeps no state between calls; safe to
// call from several threads at once.

#include <cstdint>
#include <vector>

#include "src/core/result.h"
#include "src/image/raster.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

// Print pixels per preview pixel: 96 per inch become 384, above the 300 a sharp print needs.
constexpr std::uint32_t PRINT_SCALE = 4;
// The most pixels a printed code has per side: the page's longer side (297 mm) at 300 per inch.
// A code that fits on the page (up to 793 px at 96 per inch) never reaches it.
constexpr std::uint32_t MAX_PRINT_SIDE = 3508;

// Pixels per side of the raster a code of `size` pixels (at 96 per inch) is printed from:
// PRINT_SCALE x size, but never more than MAX_PRINT_SIDE.
std::uint32_t printRasterSide(std::uint32_t size);

// The code drawn at side x side pixels with the module grid, quiet zone, colours, gradient, logo
// and transparency of `options` (the canvas arithmetic runs at `side`, so side = size gives the
// preview and a larger side the same picture in finer pixels). 3 channels, or 4 when `transparency`
// is set and not 0; side 0 gives an empty raster. Ignores logo_vectorized and logo_vector_data;
// a logo that cannot be decoded is only logged (nothing is logged when logWarnings is false, for
// callers that render one code several times). Failure: one of the renderer's English messages.
Result<Raster> render_styled_qr_raster(const QRCodeOptions& options, std::uint32_t side, bool logWarnings = true);

// render_styled_qr_raster with the logo given decoded (straight RGBA, from decodeQrLogo) in place
// of options.logo_data, which then only decides the level's logo warning.
Result<Raster> render_styled_qr_raster_with_logo(const QRCodeOptions& options, std::uint32_t side,
                                                 const Raster& logo, bool logWarnings = true);

// A logo file decoded to straight RGBA as generate_qr_code takes it. Failure (the command's
// messages): the data size message above MAX_LOGO_BYTES, the dimension message above
// MAX_LOGO_DIMENSION pixels a side, or "Failed to decode logo image data: {decoder's message}.
// Please ensure the image is in a valid format (PNG, JPEG, etc.)." (also for no data at all).
Result<Raster> decodeQrLogo(const Bytes& logo);

// Draws the encoded logo file centred on `image` (3 or 4 channels; only colour changes) with its
// longer side ratio x the image's shorter side, Lanczos-resampled and blended by its alpha; the
// ratio is used as given. An empty or undecodable logo draws nothing (the latter is logged when
// logWarnings). Failure: the logo data size message for files above MAX_LOGO_BYTES.
Status composite_qr_logo(Raster& image, const Bytes& logo, float ratio, bool logWarnings = true);

// render_styled_qr_raster at `size` encoded as PNG (colour type 2, or 6 with transparency).
// Failure: the renderer's messages, or "Failed to encode QR code image: {}" (for size 0 with
// qrSizeZeroReason()). `decodedLogo`, when given, replaces options.logo_data as in
// render_styled_qr_raster_with_logo.
Result<std::vector<std::uint8_t>> render_styled_qr(const QRCodeOptions& options, const Raster* decodedLogo = nullptr);

}  // namespace linewright::engine
