#pragma once
// What is selected: an element kind and an index into that kind's list (none: kind None, index -1).

#include "document/template_document.h"

namespace linewright::ui {

using document::ElementKind;

struct Selection {
  ElementKind kind = ElementKind::None;
  int index = -1;  // -1 when nothing is selected
  bool operator==(const Selection&) const = default;
};

}  // namespace linewright::ui
