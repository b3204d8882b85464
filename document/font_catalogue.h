#pragma once
// The fonts a text element may name: the fourteen standard PDF fonts, then 43 families.
// The list itself is the engine's; the document reads it through these functions.

#include <span>
#include <string_view>

#include "src/pdf/text/font_catalogue.h"

namespace linewright::document {

using FontEntry = engine::FontEntry;

std::span<const FontEntry> BUILTIN_FONTS();    // 14 entries
std::span<const FontEntry> CUSTOM_FONTS();     // 43 entries
std::span<const FontEntry> AVAILABLE_FONTS();  // BUILTIN_FONTS then CUSTOM_FONTS, 57 entries
// True when `value` is one of the 57 stored values.
bool isAvailableFont(std::string_view value);

}  // namespace linewright::document
