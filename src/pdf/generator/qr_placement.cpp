#include "src/pdf/generator/element_steps.h"

namespace linewright::engine::pdf {

// Not drawn yet: the element is left off the page.
Status placeQrCode(PdfDocument&, const QRCodeElement&, float, float) { return {}; }

}  // namespace linewright::engine::pdf
