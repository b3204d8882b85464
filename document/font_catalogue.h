#pragma once
// The fonts a text element may name: the fourteen standard PDF fonts, then 43 families.

#include <span>
#include <string_view>

namespace linewright::document {

struct FontEntry {
  std::string_view value;     // stored in a text element's `font`
  std::string_view label;     // shown in the font list
  std::string_view category;  // "builtin", "sans-serif", "serif", "display" or "monospace"
};

std::span<const FontEntry> BUILTIN_FONTS();    // 14 entries
std::span<const FontEntry> CUSTOM_FONTS();     // 43 entries
std::span<const FontEntry> AVAILABLE_FONTS();  // BUILTIN_FONTS then CUSTOM_FONTS, 57 entries
// True when `value` is one of the 57 stored values.
bool isAvailableFont(std::string_view value);

}  // namespace linewright::document
