#pragma once
// The benchmarks' letterhead page as the window holds it (the engine payload turned back into the
// editor's document), so window benchmarks and the PDF benchmarks measure the same page.

#include "bench/pdf_images/letterhead_page.h"
#include "document/template_document.h"

namespace linewright::bench {

document::TemplateDocument letterheadDocument(const LetterheadInputs& inputs);

}  // namespace linewright::bench
