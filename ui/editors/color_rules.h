#pragma once
// Colour arithmetic of the editors: hex text to and from RGB triples, the preset swatches and the
// WCAG 2 contrast note shown under text and QR foreground colours. Plain values, no widgets.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::ui {

using Rgb = std::array<int, 3>;  // each 0..255

struct NamedColor {
  const char* name;  // English, e.g. "Dark Gray"; shown as colorPicker.colors.<camelCase name>
  Rgb rgb;
  const char* hex;  // "#404040"
};

// Text, QR foreground and watermark swatches (10 entries).
std::span<const NamedColor> PRESET_COLORS();
// Background swatches (8 entries).
std::span<const NamedColor> BACKGROUND_COLOR_PRESETS();

inline constexpr double WCAG_AA_NORMAL = 4.5, WCAG_AA_LARGE = 3, WCAG_AAA_NORMAL = 7, WCAG_AAA_LARGE = 4.5;

// "#" and two lower-case hex digits per component; fails "Invalid color value" when a component
// lies outside 0..255.
Result<std::string> rgbToHex(const Rgb& rgb);
// "#rrggbb"/"rrggbb" or "#rgb"/"rgb" in any case, surrounding blanks ignored (3 digits doubled);
// fails "Invalid hex color format".
Result<Rgb> hexToRgb(std::string_view text);
// The hex field's stricter rule: only six hex digits with an optional leading "#"; none otherwise.
std::optional<Rgb> parseHexField(std::string_view text);

// Relative luminance 0..1 of an RGB colour (components 0..255).
double getRelativeLuminance(const Rgb& rgb);
// (lighter + 0.05) / (darker + 0.05), 1..21.
double getContrastRatio(const Rgb& a, const Rgb& b);
// "AAA", "AA" or "Fail" for a ratio, by the normal- or large-text thresholds.
std::string getContrastLevel(double ratio, bool largeText = false);
// The contrast note for a ratio: the low-contrast or AA-only sentence in English; none at AAA.
std::optional<std::string> getContrastWarning(double ratio, bool largeText = false);
// The same note as the interface shows it: its catalogue key ("colorPicker.lowContrastNormal",
// "colorPicker.lowContrastLarge", "colorPicker.contrastNotAAA") and the ratio to two decimals
// for its {{ratio}}; none at AAA.
struct ContrastNoteText {
  std::string key;
  std::string ratio;
};
std::optional<ContrastNoteText> getContrastNoteText(double ratio, bool largeText = false);
// The catalogue key of a swatch's colour name: "Dark Gray" -> "colorPicker.colors.darkGray".
std::string colorNameKey(std::string_view englishName);

// A document colour (numbers that may be fractional) as integers 0..255 (rounded, held to range).
Rgb toRgb(const std::array<double, 3>& color);
std::array<double, 3> toColor(const Rgb& rgb);

}  // namespace linewright::ui
