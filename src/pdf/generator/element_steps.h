#pragma once
// The drawing steps for page elements. Each draws into the document's layer and returns
// nothing or the error string that ends the build. Origins are the content area's
// lower-left corner in millimetres (left margin, bottom margin).

#include <cstddef>

#include "src/core/result.h"
#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

class PdfDocument;

// `number` is the code's place in the page's list, from 1, for messages that name it.
Status placeQrCode(PdfDocument& doc, const QRCodeElement& element, std::size_t number, float originXMm,
                   float originYMm);
Status drawTextElement(PdfDocument& doc, const TextElement& element, float originXMm, float originYMm);
// A picture larger than the page (of size `page`) is drawn from the page's pixels at print resolution.
Status placeImage(PdfDocument& doc, const ImageElement& element, float originXMm, float originYMm,
                  float contentWidthMm, PageSize page = PageSize::A4);
// Centred on a page of size `page`.
Status drawWatermark(PdfDocument& doc, const Watermark& watermark, PageSize page = PageSize::A4);

}  // namespace linewright::engine::pdf
