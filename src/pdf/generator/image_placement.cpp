#include "src/pdf/generator/element_steps.h"

namespace linewright::engine::pdf {

// Not drawn yet: the element is left off the page.
Status placeImage(PdfDocument&, const ImageElement&, float, float, float) { return {}; }

}  // namespace linewright::engine::pdf
