#include "document/font_catalogue.h"

#include <algorithm>
#include <array>

namespace linewright::document {
namespace {

constexpr std::array<FontEntry, 57> ALL{{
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

}  // namespace

std::span<const FontEntry> AVAILABLE_FONTS() { return ALL; }
std::span<const FontEntry> BUILTIN_FONTS() { return std::span<const FontEntry>(ALL).first(14); }
std::span<const FontEntry> CUSTOM_FONTS() { return std::span<const FontEntry>(ALL).subspan(14); }

bool isAvailableFont(std::string_view value) {
  return std::any_of(ALL.begin(), ALL.end(), [value](const FontEntry& f) { return f.value == value; });
}

}  // namespace linewright::document
