#pragma once
// The pieces of QR code placement: the rendered PNG turned into colour and alpha, and the
// traced vector logo drawn over the code's centre.

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/core/result.h"
#include "src/image/alpha_channel.h"

namespace linewright::engine::pdf {

class PdfDocument;

// The renderer's PNG as RGB plus, when some pixel is see-through, its alpha as a soft mask.
// Failure: "Failed to create PNG decoder: {}", "Failed to decode PNG frame: {}",
// "Unsupported PNG color type" (colour types other than RGB and RGBA).
Result<ColourAndAlpha> decodeQrPng(const std::vector<std::uint8_t>& png);

// Rasterises the SVG at 288 pixels per inch with its longer side ratio * sideMm millimetres and
// draws it with its soft mask centred on the QR code whose lower-left corner is (qrXMm, qrYMm)
// in page mm. Failure: the SVG, pixmap, size or logo-dimension messages.
Status placeVectorLogo(PdfDocument& doc, std::string_view svg, float qrXMm, float qrYMm, float sideMm, float ratio);

}  // namespace linewright::engine::pdf
