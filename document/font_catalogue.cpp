/*
 * Gives the document the engine's font tables as spans, and checks a stored font value by scanning
 * all available entries for an exact, case-sensitive match.
 */
#include "document/font_catalogue.h"

#include <algorithm>

namespace linewright::document {

std::span<const FontEntry> AVAILABLE_FONTS() { return engine::AVAILABLE_FONTS; }
std::span<const FontEntry> BUILTIN_FONTS() { return engine::BUILTIN_FONTS; }
std::span<const FontEntry> CUSTOM_FONTS() { return engine::CUSTOM_FONTS; }

bool isAvailableFont(std::string_view value) {
  const auto& all = engine::AVAILABLE_FONTS;
  return std::any_of(all.begin(), all.end(), [value](const FontEntry& f) { return f.value == value; });
}

}  // namespace linewright::document
