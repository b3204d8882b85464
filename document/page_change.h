#pragma once
// Moving a template onto paper of another size. Stored positions are measured from the content
// area's lower-left corner; on the new page every element keeps its distance from the content
// area's top-left corner instead, so a letterhead stays at the top: the stored y moves by the
// difference between the new and the old content heights (x is unchanged).
//
// An element that would then lie outside the new content area is moved inside, as the editors
// clamp a position: x within [0, content width - footprint width], y within [0, content height -
// footprint height], 0 when the footprint is larger than the area. The footprint is what the
// document knows without measuring: a QR code's printed side, an image's width and height when
// both are given; a text's baseline start, and an image of automatic size, are kept inside as a
// point.

#include <cstddef>
#include <string>
#include <vector>

#include "document/element_ref.h"
#include "document/template_document.h"

namespace linewright::document {

struct MovedElement {
  ElementRef ref;
  std::size_t index = 0;  // its place in its kind's list
};

struct PageSizeChange {
  TemplateDocument document;        // the page size set, the elements placed
  std::vector<MovedElement> moved;  // elements moved inside the content area: QR codes, texts, images, each in list order
};

// `document` on paper of size `to` (the same size: the document unchanged, nothing moved).
PageSizeChange changePageSize(TemplateDocument document, PageSize to);

}  // namespace linewright::document
