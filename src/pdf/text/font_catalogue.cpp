/*
 * Helpers over the font list. They test for a standard name, with letter case counting; build the
 * regular-face file name and cache key for a custom family; and check that a family name cannot
 * leave the font folders once joined into a path.
 */
#include "src/pdf/text/font_catalogue.h"

#include <algorithm>
#include <cctype>

namespace linewright::engine {

bool isBuiltinFontName(std::string_view font) {
  return std::any_of(BUILTIN_FONTS.begin(), BUILTIN_FONTS.end(), [&](const FontEntry& f) { return f.value == font; });
}

std::string fontFileName(std::string_view family) {
  std::string name(family);
  std::replace(name.begin(), name.end(), ' ', '-');
  return name + "-" + std::to_string(CUSTOM_FONT_WEIGHT) + "-normal.ttf";
}

std::string fontCacheKey(std::string_view family) {
  return std::string(family) + "-" + std::to_string(CUSTOM_FONT_WEIGHT);
}

bool isSafeFamilyName(std::string_view family) {
  // The explicit length of 3 keeps the NUL inside the character set; a string_view built from the
  // literal alone would end at it.
  if (family.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Any "..", even inside a name such as "A..B", rejects the name.
  if (family.find("..") != std::string_view::npos) return false;
  // "C:" would make the file name a drive-relative path on Windows.
  if (family.size() >= 2 && family[1] == ':' && std::isalpha(static_cast<unsigned char>(family[0]))) return false;
  return true;
}

}  // namespace linewright::engine
