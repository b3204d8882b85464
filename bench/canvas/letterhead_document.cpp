/*
 * Turns the engine's letterhead payload back into the editor's document form.
 */
#include "bench/canvas/letterhead_document.h"

#include "document/payload_conversion.h"

namespace linewright::bench {

document::TemplateDocument letterheadDocument(const LetterheadInputs& inputs) {
  return document::documentFromBackend(letterheadPage(inputs));
}

}  // namespace linewright::bench
