/*
 * Pure functions that turn QR editor inputs into document::QROptions values and label strings.
 * Each with-function takes the options by value and returns a changed copy, so the caller decides
 * when to store it. Stored names go through the engine's parsers with fixed fallbacks, and data
 * length is measured in UTF-16 units through the document helpers. The logo functions keep the
 * logo bytes, its ratio and its vector form consistent with each other.
 */
#include "ui/editors/qr_editor_rules.h"

#include <cmath>
#include <cstdio>

#include "document/validation.h"

namespace linewright::ui {

namespace {
std::string oneDecimal(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}
}  // namespace

document::QROptions workingQROptions(const document::QRCodeElement* element) {
  if (!element) return document::defaultEditorQROptions();
  return document::convertElementOptionsToQROptions(element->options);
}

document::Color defaultGradientEnd(const document::Color& start) {
  // The program's purple, or a blue where the code is purple already: both dark enough to scan.
  constexpr document::Color purple{0x7c, 0x3a, 0xed};
  constexpr document::Color blue{0x00, 0x66, 0xcc};
  return start == purple ? blue : purple;
}

document::QRGradient shownGradient(const document::QROptions& o) {
  // In gradient mode without a stored gradient, the gradient derived from the foreground is shown.
  if (o.colorMode == document::ColorMode::Gradient && o.gradient) return *o.gradient;
  return {o.foregroundColor, defaultGradientEnd(o.foregroundColor), document::DEFAULT_GRADIENT_DIRECTION};
}

DataChange applyDataChange(const std::string& text, document::QrLevel level) {
  // Text within capacity is kept and has no cut length. Longer text is cut to the fitting length
  // in UTF-16 units, and that length is returned for the truncation message.
  if (document::validateQRCodeDataLength(text, level)) return {text, std::nullopt};
  const std::size_t fits = document::fittingQRCodeDataLength(text, level);
  return {std::string(document::utf16Prefix(text, fits)), fits};
}

// The test is strictly above: with capacity 100, length 91 warns and length 90 does not.
bool dataApproachingLimit(std::size_t length, std::size_t capacity) { return double(length) > 0.9 * double(capacity); }

std::string cutWithEllipsis(const std::string& text, std::size_t units) {
  if (document::utf16Length(text) <= units) return text;
  // The ellipsis comes after the cut, so a text of 60 units at 50 gives 50 units plus "...".
  return std::string(document::utf16Prefix(text, units)) + "...";
}

std::string qrSelectorLabel(const std::string& data, int index, const std::string& defaultLabel) {
  // index starts at 0, so the first empty code reads "{defaultLabel} 1".
  if (data.empty()) return defaultLabel + " " + std::to_string(index + 1);
  return cutWithEllipsis(data, 50);
}

std::string qrEditingLabel(const std::string& data, const std::string& defaultLabel) {
  return data.empty() ? defaultLabel : cutWithEllipsis(data, 40);
}

document::QROptions withColorMode(document::QROptions o, document::ColorMode mode) {
  // Returning early for the active mode keeps an existing gradient from being replaced by a new
  // default one.
  if (mode == o.colorMode) return o;
  o.colorMode = mode;
  if (mode == document::ColorMode::Gradient) {
    // Entering gradient mode always builds a new gradient from the foreground and drops any
    // earlier one.
    o.gradient = document::QRGradient{o.foregroundColor, defaultGradientEnd(o.foregroundColor),
                                      document::DEFAULT_GRADIENT_DIRECTION};
  } else if (o.gradient) {
    // Going back to solid, the gradient's start colour becomes the foreground. The gradient itself
    // stays in the options.
    o.foregroundColor = o.gradient->startColor;
  }
  return o;
}

document::QROptions withBackground(document::QROptions o, const document::Color& color) {
  o.backgroundColor = color;
  o.transparency = document::defaultTransparency(color);
  return o;
}

document::QrLevel storedLevel(const std::string& level) {
  return engine::qrLevelFromName(level).value_or(document::QrLevel::M);
}

document::ModuleShape storedShape(const std::string& shape) {
  return engine::moduleShapeFromName(shape).value_or(document::ModuleShape::Square);
}

document::CornerStyle storedCornerStyle(const std::string& style) {
  return engine::cornerStyleFromName(style).value_or(document::DEFAULT_QR_CORNER_STYLE);
}

std::optional<double> acceptedQrSize(double value) {
  // NaN, infinities and fractions are rejected before the range test: 120 passes, while 120.5 and
  // 600 give none.
  if (!std::isfinite(value) || value != std::floor(value)) return std::nullopt;
  if (value < document::MIN_QR_SIZE_PX || value > document::MAX_QR_SIZE_PX) return std::nullopt;
  return value;
}

int logoSliderMaximum(document::QrLevel level) { return level == document::QrLevel::H ? 40 : 30; }

double logoRatioFromSlider(int percent, document::QrLevel level) {
  // percent / 100 goes through the document's logo ratio rule, with the default ratio as its
  // fallback.
  return *document::validateLogoSizeRatio(percent / 100.0, document::DEFAULT_LOGO_SIZE_RATIO, level);
}

int logoSizePercent(std::optional<double> ratio) {
  // An unset ratio counts as the default, and 0.25 gives 25.
  return int(std::lround(ratio.value_or(document::DEFAULT_LOGO_SIZE_RATIO) * 100));
}

std::optional<std::string> logoRatioWarning(std::optional<double> ratio, document::QrLevel level) {
  // The negated test also rejects NaN. A ratio of exactly 0.3 gives no warning.
  if (!ratio || !(*ratio > 0.3)) return std::nullopt;
  if (level == document::QrLevel::H) {
    return std::string("Warning: Logo sizes above 30% may reduce scanning reliability. Test thoroughly on multiple devices.");
  }
  return std::string("Warning: For logos above 30%, use error correction level H (High) for better scanning reliability.");
}

std::optional<std::string> logoRatioWarningKey(std::optional<double> ratio, document::QrLevel level) {
  // The key uses the same condition as the English warning by calling it.
  if (!logoRatioWarning(ratio, level)) return std::nullopt;
  return std::string(level == document::QrLevel::H ? "qrEditor.logoSizeWarningAtH" : "qrEditor.logoSizeWarningBelowH");
}

std::pair<std::string, std::string> logoFileSizeValues(std::size_t bytes) {
  // Both values have one decimal: 2 000 000 bytes give "2.0".
  return {oneDecimal(double(bytes) / 1000000.0), oneDecimal(double(document::MAX_LOGO_FILE_SIZE_BYTES) / 1000000.0)};
}

document::QROptions withUploadedLogo(document::QROptions o, document::Bytes logo) {
  o.logoData = std::move(logo);
  // A new upload keeps the current ratio. Only an unset ratio takes the default.
  o.logoSizeRatio = o.logoSizeRatio.value_or(document::DEFAULT_LOGO_SIZE_RATIO);
  // The vector form belongs to the old logo, so it is dropped.
  o.logoVectorized = false;
  o.logoVectorData.reset();
  return o;
}

document::QROptions withoutLogo(document::QROptions o) {
  o.logoData.reset();
  o.logoSizeRatio.reset();
  o.logoVectorized = false;
  o.logoVectorData.reset();
  return o;
}

std::optional<std::string> logoAdviceKey(std::optional<double> ratio, document::QrLevel level) {
  // A ratio warning comes first. Without one, levels L and M get the level advice and levels Q and
  // H get nothing.
  if (auto warning = logoRatioWarningKey(ratio, level)) return warning;
  if (level == document::QrLevel::L || level == document::QrLevel::M) return std::string("qrEditor.logoLevelAdvice");
  return std::nullopt;
}

}  // namespace linewright::ui
