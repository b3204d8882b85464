#pragma once
// One way to reach any element of a document: by its kind and id (ElementRef), or by its kind and
// its place in that kind's list. Code that treats every kind alike visits the element with a
// generic function; what differs per kind is an overload on the element's record type. These
// functions are the one place that knows which list holds which kind.

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "document/template_document.h"

namespace linewright::document {

struct ElementRef {
  ElementKind kind = ElementKind::None;
  std::string id;
  bool operator==(const ElementRef&) const = default;
};

// The kinds in the order the lists are kept, listed and drawn (later ones drawn over earlier ones).
inline constexpr ElementKind ELEMENT_KINDS[] = {ElementKind::Qr, ElementKind::Text, ElementKind::Image};

// Calls `f` with the list of `kind` in `doc` (const or not) and gives back what it gives; kind None
// calls nothing and gives a default value.
template <class Doc, class F>
decltype(auto) visitList(Doc& doc, ElementKind kind, F&& f) {
  using R = std::invoke_result_t<F, decltype((doc.qrCodeElements))>;
  switch (kind) {
    case ElementKind::Qr: return std::forward<F>(f)(doc.qrCodeElements);
    case ElementKind::Text: return std::forward<F>(f)(doc.textElements);
    case ElementKind::Image: return std::forward<F>(f)(doc.imageElements);
    case ElementKind::None: break;
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

// Calls `f` with element `index` of `kind` when there is one; true when it was called.
template <class Doc, class F>
bool visitElement(Doc& doc, ElementKind kind, int index, F&& f) {
  return visitList(doc, kind, [&](auto& list) {
    if (index < 0 || std::size_t(index) >= list.size()) return false;
    f(list[std::size_t(index)]);
    return true;
  });
}

// Elements of `kind` in `doc`; 0 for None.
inline std::size_t elementCount(const TemplateDocument& doc, ElementKind kind) {
  return visitList(doc, kind, [](const auto& list) { return list.size(); });
}

// The element at `index` of `kind`; none when the index is outside the list.
inline std::optional<ElementRef> elementRefAt(const TemplateDocument& doc, ElementKind kind, int index) {
  std::optional<ElementRef> ref;
  visitElement(doc, kind, index, [&](const auto& e) { ref = ElementRef{kind, e.id}; });
  return ref;
}

// The place of `ref` in its list; -1 when no element of its kind has its id.
inline int elementIndex(const TemplateDocument& doc, const ElementRef& ref) {
  if (ref.kind == ElementKind::None) return -1;
  return visitList(doc, ref.kind, [&](const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].id == ref.id) return int(i);
    return -1;
  });
}

}  // namespace linewright::document
