#include "src/pdf/generator/element_steps.h"

namespace linewright::engine::pdf {

// Not drawn yet: the element is left off the page.
Status drawWatermark(PdfDocument&, const Watermark&) { return {}; }

}  // namespace linewright::engine::pdf
