#pragma once
// The font list: the fourteen standard PDF fonts followed by the custom TrueType families.
// This is the one list every layer uses (PDF text, the font editor, the command-line tool).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace linewright::engine {

struct FontEntry {
  std::string_view value;     // the `font` field of a text element
  std::string_view label;     // shown in the font list
  std::string_view category;  // "builtin", "sans-serif", "serif", "display" or "monospace"
};

inline constexpr std::array<FontEntry, 14> BUILTIN_FONTS = {{
    {"Helvetica", "Helvetica", "builtin"},
    {"HelveticaBold", "Helvetica Bold", "builtin"},
    {"HelveticaOblique", "Helvetica Italic", "builtin"},
    {"HelveticaBoldOblique", "Helvetica Bold Italic", "builtin"},
    {"TimesRoman", "Times Roman", "builtin"},
    {"TimesBold", "Times Bold", "builtin"},
    {"TimesItalic", "Times Italic", "builtin"},
    {"TimesBoldItalic", "Times Bold Italic", "builtin"},
    {"Courier", "Courier", "builtin"},
    {"CourierBold", "Courier Bold", "builtin"},
    {"CourierOblique", "Courier Italic", "builtin"},
    {"CourierBoldOblique", "Courier Bold Italic", "builtin"},
    {"Symbol", "Symbol", "builtin"},
    {"ZapfDingbats", "Zapf Dingbats", "builtin"},
}};

inline constexpr std::array<FontEntry, 43> CUSTOM_FONTS = {{
    {"Inter", "Inter", "sans-serif"},
    {"Open Sans", "Open Sans", "sans-serif"},
    {"Roboto", "Roboto", "sans-serif"},
    {"Lato", "Lato", "sans-serif"},
    {"Montserrat", "Montserrat", "sans-serif"},
    {"Poppins", "Poppins", "sans-serif"},
    {"Raleway", "Raleway", "sans-serif"},
    {"Source Sans Pro", "Source Sans Pro", "sans-serif"},
    {"Work Sans", "Work Sans", "sans-serif"},
    {"Nunito", "Nunito", "sans-serif"},
    {"Ubuntu", "Ubuntu", "sans-serif"},
    {"Fira Sans", "Fira Sans", "sans-serif"},
    {"DM Sans", "DM Sans", "sans-serif"},
    {"Manrope", "Manrope", "sans-serif"},
    {"Plus Jakarta Sans", "Plus Jakarta Sans", "sans-serif"},
    {"Merriweather", "Merriweather", "serif"},
    {"Lora", "Lora", "serif"},
    {"Crimson Pro", "Crimson Pro", "serif"},
    {"Libre Baskerville", "Libre Baskerville", "serif"},
    {"Playfair Display", "Playfair Display", "serif"},
    {"Spectral", "Spectral", "serif"},
    {"Cormorant Garamond", "Cormorant Garamond", "serif"},
    {"EB Garamond", "EB Garamond", "serif"},
    {"Bitter", "Bitter", "serif"},
    {"PT Serif", "PT Serif", "serif"},
    {"Space Grotesk", "Space Grotesk", "sans-serif"},
    {"Outfit", "Outfit", "sans-serif"},
    {"Comfortaa", "Comfortaa", "sans-serif"},
    {"Quicksand", "Quicksand", "sans-serif"},
    {"Rubik", "Rubik", "sans-serif"},
    {"Barlow", "Barlow", "sans-serif"},
    {"Josefin Sans", "Josefin Sans", "sans-serif"},
    {"Cabin", "Cabin", "sans-serif"},
    {"Karla", "Karla", "sans-serif"},
    {"Archivo", "Archivo", "sans-serif"},
    {"Bebas Neue", "Bebas Neue", "display"},
    {"Oswald", "Oswald", "display"},
    {"Anton", "Anton", "display"},
    {"Righteous", "Righteous", "display"},
    {"Fredoka One", "Fredoka One", "display"},
    {"JetBrains Mono", "JetBrains Mono", "monospace"},
    {"Fira Code", "Fira Code", "monospace"},
    {"Source Code Pro", "Source Code Pro", "monospace"},
}};

namespace detail {
constexpr std::array<FontEntry, 57> joinFontLists() {
  std::array<FontEntry, 57> all{};
  std::size_t i = 0;
  for (const auto& f : BUILTIN_FONTS) all[i++] = f;
  for (const auto& f : CUSTOM_FONTS) all[i++] = f;
  return all;
}
}  // namespace detail

// BUILTIN_FONTS followed by CUSTOM_FONTS, in the order the font list shows them.
inline constexpr std::array<FontEntry, 57> AVAILABLE_FONTS = detail::joinFontLists();

// The regular-weight weight every custom family is looked up in.
inline constexpr int CUSTOM_FONT_WEIGHT = 400;

// True when `font` is one of the fourteen standard names, letter case included.
bool isBuiltinFontName(std::string_view font);

// "Open Sans" -> "Open-Sans-400-normal.ttf": every blank becomes a hyphen.
std::string fontFileName(std::string_view family);

// "Open Sans" -> "Open Sans-400": the font cache's key, blanks kept.
std::string fontCacheKey(std::string_view family);

// False for family names that could leave the font folders once turned into a file name:
// a path separator ('/' or '\'), "..", a NUL or a drive prefix such as "C:".
bool isSafeFamilyName(std::string_view family);

}  // namespace linewright::engine
