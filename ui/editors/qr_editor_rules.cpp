#include "ui/editors/qr_editor_rules.h"

#include <cmath>
#include <cstdio>

#include "document/validation.h"

namespace linewright::ui {

namespace {
bool isWhite(const document::Color& c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; }
std::string oneDecimal(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}
}  // namespace

document::QROptions defaultEditorQROptions() {
  document::QROptions o;
  o.data.clear();
  o.size = 100;
  o.foregroundColor = {0, 0, 0};
  o.backgroundColor = {255, 255, 255};
  o.errorCorrection = "M";
  o.shape = "square";
  o.colorMode = "solid";
  o.transparency = 100;
  return o;
}

document::QROptions convertElementOptionsToQROptions(const document::QRCodeOptions& c) {
  document::QROptions o;
  o.data = c.data;
  o.size = c.size;
  o.foregroundColor = c.foreground_color;
  o.backgroundColor = c.background_color;
  o.errorCorrection = c.error_correction;
  o.shape = c.shape == "circles" ? std::string("circle") : c.shape;
  o.logoData = c.logo_data;
  o.logoSizeRatio = c.logo_size_ratio;
  o.logoVectorized = c.logo_vectorized;
  o.logoVectorData = c.logo_vector_data;
  o.transparency = c.transparency ? *c.transparency : (isWhite(c.background_color) ? 100.0 : 0.0);
  o.cornerStyle = c.corner_style.value_or(document::DEFAULT_QR_CORNER_STYLE);
  if (c.foreground_gradient) {
    o.colorMode = "gradient";
    o.gradient = document::QRGradient{c.foreground_gradient->start_color, c.foreground_gradient->end_color,
                                      c.foreground_gradient->direction};
  } else {
    o.colorMode = "solid";
  }
  return o;
}

document::QROptions workingQROptions(const document::QRCodeElement* element) {
  if (!element) return defaultEditorQROptions();
  document::QROptions o = convertElementOptionsToQROptions(element->options);
  o.data = element->options.data;
  return o;
}

document::QRGradient shownGradient(const document::QROptions& o) {
  if (o.colorMode == "gradient" && o.gradient) return *o.gradient;
  return {o.foregroundColor, o.foregroundColor, DEFAULT_GRADIENT_DIRECTION};
}

DataChange applyDataChange(const std::string& text, const std::string& level) {
  const auto check = document::validateQRCodeDataLength(text, level);
  if (check.valid) return {text, std::nullopt};
  return {std::string(document::utf16Prefix(text, check.maxLength)), check.maxLength};
}

bool dataApproachingLimit(std::size_t length, std::size_t capacity) { return double(length) > 0.9 * double(capacity); }

std::string cutWithEllipsis(const std::string& text, std::size_t units) {
  if (document::utf16Length(text) <= units) return text;
  return std::string(document::utf16Prefix(text, units)) + "...";
}

std::string qrSelectorLabel(const std::string& data, int index, const std::string& defaultLabel) {
  if (data.empty()) return defaultLabel + " " + std::to_string(index + 1);
  return cutWithEllipsis(data, 50);
}

std::string qrEditingLabel(const std::string& data, const std::string& defaultLabel) {
  return data.empty() ? defaultLabel : cutWithEllipsis(data, 40);
}

document::QROptions withColorMode(document::QROptions o, const std::string& mode) {
  if (mode == o.colorMode || (mode != "solid" && mode != "gradient")) return o;
  if (mode == "gradient") {
    o.colorMode = "gradient";
    o.gradient = document::QRGradient{o.foregroundColor, o.foregroundColor, DEFAULT_GRADIENT_DIRECTION};
  } else {
    o.colorMode = "solid";
    if (o.gradient) o.foregroundColor = o.gradient->startColor;
  }
  return o;
}

document::QROptions withBackground(document::QROptions o, const document::Color& color) {
  o.backgroundColor = color;
  o.transparency = isWhite(color) ? 100.0 : 0.0;
  return o;
}

std::string storedLevel(const std::string& level) { return document::isErrorCorrectionLevel(level) ? level : "M"; }

std::string storedShape(const std::string& shape) {
  if (!document::isQRShape(shape)) return "square";
  return shape == "circles" ? std::string("circle") : shape;
}

std::optional<double> acceptedQrSize(double value) {
  if (!std::isfinite(value) || value != std::floor(value)) return std::nullopt;
  if (value < document::MIN_QR_SIZE_PX || value > document::MAX_QR_SIZE_PX) return std::nullopt;
  return value;
}

int logoSliderMaximum(const std::string& level) { return level == "H" ? 40 : 30; }

double logoRatioFromSlider(int percent, const std::string& level) {
  return *document::validateLogoSizeRatio(percent / 100.0, document::DEFAULT_LOGO_SIZE_RATIO, level);
}

int logoSizePercent(std::optional<double> ratio) {
  return int(std::lround(ratio.value_or(document::DEFAULT_LOGO_SIZE_RATIO) * 100));
}

std::optional<std::string> logoRatioWarning(std::optional<double> ratio, const std::string& level) {
  if (!ratio || !(*ratio > 0.3)) return std::nullopt;
  if (level == "H") {
    return std::string("Warning: Logo sizes above 30% may reduce scanning reliability. Test thoroughly on multiple devices.");
  }
  return std::string("Warning: For logos above 30%, use error correction level H (High) for better scanning reliability.");
}

std::pair<std::string, std::string> logoFileSizeValues(std::size_t bytes) {
  return {oneDecimal(double(bytes) / 1000000.0), oneDecimal(double(document::MAX_LOGO_FILE_SIZE_BYTES) / 1000000.0)};
}

document::QROptions withUploadedLogo(document::QROptions o, document::Bytes logo) {
  o.logoData = std::move(logo);
  o.logoSizeRatio = o.logoSizeRatio.value_or(document::DEFAULT_LOGO_SIZE_RATIO);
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

}  // namespace linewright::ui
