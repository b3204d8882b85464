#pragma once
// The traced vector logo drawn over a QR code's centre (the code itself is placed by placeQrCode,
// declared with the other element steps).

#include <string_view>

#include "src/core/result.h"

namespace linewright::engine::pdf {

class PdfDocument;

// Rasterises the SVG at 288 pixels per inch with its longer side ratio * sideMm millimetres and
// draws it with its soft mask centred on the QR code whose lower-left corner is (qrXMm, qrYMm)
// in page mm. Failure: the SVG, pixmap, size or logo-dimension messages.
Status placeVectorLogo(PdfDocument& doc, std::string_view svg, float qrXMm, float qrYMm, float sideMm, float ratio);

}  // namespace linewright::engine::pdf
