/*
 * Colour helpers for the editors: two fixed lists of named colours, conversion between hex text
 * and 0–255 channel triples, and contrast checks that follow the WCAG relative-luminance and
 * contrast-ratio formulas. The contrast level decides both the English warning and the translation
 * key with its formatted ratio. Bad hex input fails instead of being guessed.
 */
#include "ui/editors/color_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace linewright::ui {

namespace {

// Each entry has a display name, a channel triple and hex text; colorNameKey turns the English
// name into its translation key.
constexpr NamedColor PRESETS[] = {
    {"Black", {0, 0, 0}, "#000000"},        {"Dark Gray", {64, 64, 64}, "#404040"},
    {"Light Gray", {96, 96, 96}, "#606060"}, {"Red", {220, 20, 60}, "#DC143C"},
    {"Blue", {0, 102, 204}, "#0066CC"},      {"Green", {20, 100, 20}, "#146414"},
    {"Orange", {180, 90, 0}, "#B45A00"},     {"Purple", {138, 43, 226}, "#8A2BE2"},
    {"Teal", {0, 128, 128}, "#008080"},      {"Brown", {139, 69, 19}, "#8B4513"},
};
constexpr NamedColor BACKGROUNDS[] = {
    {"White", {255, 255, 255}, "#FFFFFF"},       {"Light Gray", {240, 240, 240}, "#F0F0F0"},
    {"Beige", {245, 245, 220}, "#F5F5DC"},       {"Light Blue", {173, 216, 230}, "#ADD8E6"},
    {"Light Green", {144, 238, 144}, "#90EE90"}, {"Light Yellow", {255, 255, 224}, "#FFFFE0"},
    {"Light Pink", {255, 182, 193}, "#FFB6C1"},  {"Cream", {255, 253, 208}, "#FFFDD0"},
};

// Returns -1 for any character that is not a hex digit; upper and lower case are both accepted.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Takes exactly six hex digits and reads them in pairs: "1A2B3C" gives 26, 43, 60.
std::optional<Rgb> sixDigits(std::string_view d) {
  if (d.size() != 6) return std::nullopt;
  Rgb rgb{};
  for (int i = 0; i < 3; ++i) {
    const int hi = hexDigit(d[std::size_t(2 * i)]), lo = hexDigit(d[std::size_t(2 * i + 1)]);
    if (hi < 0 || lo < 0) return std::nullopt;
    rgb[std::size_t(i)] = hi * 16 + lo;
  }
  return rgb;
}

// Linearises one sRGB channel as WCAG defines it: 0 gives 0 and 255 gives 1.0.
double linear(int component) {
  const double c = component / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::string twoDecimals(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

}  // namespace

std::span<const NamedColor> PRESET_COLORS() { return PRESETS; }
std::span<const NamedColor> BACKGROUND_COLOR_PRESETS() { return BACKGROUNDS; }

Result<std::string> rgbToHex(const Rgb& rgb) {
  // A channel out of range fails instead of being clamped; the output is lower case, so {255, 0,
  // 16} gives "#ff0010".
  for (int c : rgb) {
    if (c < 0 || c > 255) return fail("Invalid color value");
  }
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
  return std::string(buffer);
}

Result<Rgb> hexToRgb(std::string_view text) {
  std::string_view d = trimBlanks(text);
  // Blanks and one leading '#' are ignored, and three digits are doubled, so "#f0a" is read as
  // "ff00aa".
  if (!d.empty() && d.front() == '#') d.remove_prefix(1);
  if (d.size() == 3) {
    const std::string wide{d[0], d[0], d[1], d[1], d[2], d[2]};
    if (auto rgb = sixDigits(wide)) return *rgb;
    return fail("Invalid hex color format");
  }
  if (auto rgb = sixDigits(d)) return *rgb;
  return fail("Invalid hex color format");
}

// Unlike hexToRgb, this trims no blanks and rejects the short form, so the field must hold exactly
// six digits.
std::optional<Rgb> parseHexField(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  return sixDigits(text);
}

double getRelativeLuminance(const Rgb& rgb) {
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

double getContrastRatio(const Rgb& a, const Rgb& b) {
  const double la = getRelativeLuminance(a), lb = getRelativeLuminance(b);
  // The lighter luminance always goes on top, so the ratio lies between 1 and 21 in either order;
  // black on white gives (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string getContrastLevel(double ratio, bool largeText) {
  // The thresholds are checked highest first, and the large-text thresholds apply when largeText
  // is set.
  if (ratio >= (largeText ? WCAG_AAA_LARGE : WCAG_AAA_NORMAL)) return "AAA";
  if (ratio >= (largeText ? WCAG_AA_LARGE : WCAG_AA_NORMAL)) return "AA";
  return "Fail";
}

std::optional<std::string> getContrastWarning(double ratio, bool largeText) {
  const std::string level = getContrastLevel(ratio, largeText);
  if (level == "Fail") {
    return "Low contrast (" + twoDecimals(ratio) + ":1). WCAG AA requires at least " + (largeText ? "3" : "4.5") +
           ":1 for " + (largeText ? "large" : "normal") + " text.";
  }
  if (level == "AA") {
    return "Contrast meets WCAG AA (" + twoDecimals(ratio) + ":1) but not AAA. Consider improving for better accessibility.";
  }
  return std::nullopt;
}

std::optional<ContrastNoteText> getContrastNoteText(double ratio, bool largeText) {
  const std::string level = getContrastLevel(ratio, largeText);
  if (level == "Fail") {
    // Only the key and the ratio as text are returned; a ratio of 4.5 becomes "4.50".
    return ContrastNoteText{largeText ? "colorPicker.lowContrastLarge" : "colorPicker.lowContrastNormal", twoDecimals(ratio)};
  }
  if (level == "AA") return ContrastNoteText{"colorPicker.contrastNotAAA", twoDecimals(ratio)};
  return std::nullopt;
}

// The words are joined in camel case: "Light Gray" gives colorPicker.colors.lightGray.
std::string colorNameKey(std::string_view englishName) {
  std::string key = "colorPicker.colors.";
  bool upper = false;
  for (const char c : englishName) {
    if (c == ' ') {
      upper = true;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    key += char(upper ? std::toupper(u) : std::tolower(u));
    upper = false;
  }
  return key;
}

Rgb toRgb(const std::array<double, 3>& color) {
  Rgb rgb{};
  for (std::size_t i = 0; i < 3; ++i) {
    // Non-finite values become 0, and the rest are rounded and clamped: 255.6 gives 255, -3 gives
    // 0 and 12.5 gives 13.
    const double v = std::isfinite(color[i]) ? color[i] : 0;
    rgb[i] = std::clamp(int(std::lround(v)), 0, 255);
  }
  return rgb;
}

std::array<double, 3> toColor(const Rgb& rgb) { return {double(rgb[0]), double(rgb[1]), double(rgb[2])}; }

}  // namespace linewright::ui
