#pragma once
// The traced vector logo drawn over a QR code's centre (the code itself is placed by placeQrCode,
// declared with the other element steps).

#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::engine::pdf {

class PdfDocument;

// Rasterises the SVG at 288 pixels per inch with its longer side ratio * sideMm millimetres and
// draws it with its soft mask centred on the QR code whose lower-left corner is (qrXMm, qrYMm)
// in page mm. The logo is charged to the page's budget (PageBudget) before its text is read.
// Failure: the SVG, pixmap, size or logo-dimension messages, or the budget's message with `label`
// (the code, "QR code 2 (\"…\")") in front when one is given.
Status placeVectorLogo(PdfDocument& doc, std::string_view svg, float qrXMm, float qrYMm, float sideMm, float ratio,
                       const std::string& label = {});

}  // namespace linewright::engine::pdf
