/*
 * Turns a logo's SVG text into a size and a picture. inspectSvg runs checkSvgDocument, then
 * rootSize reads the root's viewBox, width and height into CSS pixels: the viewBox's width and
 * height are the defaults and the reference for percentages, and width or height replace them when
 * present. rasterizeSvg checks the canvas sides, then lets the GuiImaging module returned by
 * guiImaging() draw the text. Callers run inspectSvg first.
 */
#include "src/pdf/generator/svg_document.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "src/image/gui_imaging.h"
#include "src/image/svg_checks.h"

namespace linewright::engine::pdf {
namespace {

Result<SvgSize> parseFailure(const std::string& reason) { return fail("Failed to parse SVG: " + reason); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view t) {
  while (!t.empty() && isSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
  return t;
}

// A decimal number as SVG writes one ([+-] digits [. digits] [e [+-] digits], or .digits); the
// length of the longest such prefix of `t`, 0 when there is none.
std::size_t numberLength(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t intStart = i;
  while (i < t.size() && isDigit(t[i])) ++i;
  bool digits = i > intStart;
  if (i < t.size() && t[i] == '.') {
    const std::size_t fracStart = ++i;
    while (i < t.size() && isDigit(t[i])) ++i;
    digits = digits || i > fracStart;
  }
  // A sign or a lone "." with no digit is no number, so "-.mm" gives 0.
  if (!digits) return 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < t.size() && isDigit(t[j])) ++j;
    // An "e" without digits after it is left for the unit: "2em" gives length 1 and the unit "em",
    // which cssPixels refuses.
    if (j > expStart) i = j;
  }
  return i;
}

std::optional<float> toFloat(std::string_view t) {
  // std::from_chars refuses a leading '+', so it is dropped here: "+3" gives 3.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  float value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The whole text must be one number; "1.5x" fails here.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

// A length in CSS pixels; `reference` resolves percentages. Nothing when the text is no length.
std::optional<float> cssPixels(std::string_view text, float reference) {
  const std::string_view t = trimmed(text);
  const std::size_t n = numberLength(t);
  if (n == 0) return std::nullopt;
  const auto number = toFloat(t.substr(0, n));
  if (!number) return std::nullopt;
  // The rest after the number is the unit, so "10 mm" and "10mm" both read as millimetres.
  std::string unit(trimmed(t.substr(n)));
  // White space may stand between the number and its unit, none inside the unit.
  for (char& c : unit) {
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != '%') return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // A bare number counts as pixels. Example: "10mm" gives 10 * 96 / 25.4, about 37.8.
  if (unit.empty() || unit == "px") return *number;
  if (unit == "in") return *number * 96.0f;
  if (unit == "cm") return *number * 96.0f / 2.54f;
  if (unit == "mm") return *number * 96.0f / 25.4f;
  if (unit == "pt") return *number * 96.0f / 72.0f;
  if (unit == "pc") return *number * 16.0f;
  // "50%" against a viewBox 200 wide gives 100; with no viewBox the reference is 0, so any
  // percentage gives 0.
  if (unit == "%") return *number / 100.0f * reference;
  return std::nullopt;
}

// The viewBox's parts, split at white space and commas.
std::vector<std::string_view> viewBoxParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (isSpace(text[i]) || text[i] == ',')) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSpace(text[i]) && text[i] != ',') ++i;
    if (i > start) parts.push_back(text.substr(start, i - start));
  }
  return parts;
}

Result<SvgSize> rootSize(const SvgRootAttributes& root) {
  float vbWidth = 0, vbHeight = 0;
  if (!root.viewBox.empty()) {
    const auto parts = viewBoxParts(root.viewBox);
    std::optional<float> w, h;
    // Anything but exactly four parts fails; only the third and fourth (width and height) are
    // parsed.
    if (parts.size() == 4) {
      w = toFloat(parts[2]);
      h = toFloat(parts[3]);
    }
    if (!w || !h) return parseFailure("invalid viewBox \"" + root.viewBox + "\"");
    vbWidth = *w;
    vbHeight = *h;
  }
  // Without width or height attributes the viewBox size stands; with neither, 0 is returned and
  // the caller reports it.
  SvgSize size{vbWidth, vbHeight};
  if (!root.width.empty()) {
    const auto w = cssPixels(root.width, vbWidth);
    if (!w) return parseFailure("invalid width \"" + root.width + "\"");
    size.width = *w;
  }
  if (!root.height.empty()) {
    const auto h = cssPixels(root.height, vbHeight);
    if (!h) return parseFailure("invalid height \"" + root.height + "\"");
    size.height = *h;
  }
  return size;
}

}  // namespace

Result<SvgSize> inspectSvg(std::string_view svg) {
  const auto checked = checkSvgDocument(svg);
  if (!checked.ok()) return fail("Failed to parse SVG: " + checked.error());
  return rootSize(*checked);
}

Result<Raster> rasterizeSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) {
  // Both sides must be nonzero and fit in an int.
  if (width == 0 || height == 0 || width > std::uint32_t(INT_MAX) || height > std::uint32_t(INT_MAX))
    return fail("Failed to create pixmap for SVG rasterization");
  auto imaging = guiImaging();
  // A module that cannot be loaded is reported with the same prefix as a refused SVG.
  if (!imaging) return fail("Failed to parse SVG: " + imaging.error());
  return (*imaging)->drawSvg(svg, width, height);
}

}  // namespace linewright::engine::pdf
