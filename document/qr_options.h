#pragma once
// A QR code's options twice over: the document's QRCodeOptions and the QR editor's working copy
// QROptions. Here, and only here, are their defaults, the one mapping each way between them, the
// normalisation of options read from a file or a payload, and the key of the picture they make.

#include <optional>
#include <span>
#include <string>

#include "document/template_document.h"

namespace linewright::document {

enum class ColorMode { Solid, Gradient };
inline constexpr ColorMode DEFAULT_COLOR_MODE = ColorMode::Solid;
// The direction the gradient controls show before a gradient is chosen.
inline constexpr GradientDirection DEFAULT_GRADIENT_DIRECTION = GradientDirection::Diagonal;
// The size the QR editor shows while no code is selected, px.
inline constexpr double EMPTY_EDITOR_QR_SIZE = 100;

struct QRGradient {
  Color startColor{0, 0, 0};
  Color endColor{0, 0, 0};
  GradientDirection direction = GradientDirection::Horizontal;
  friend bool operator==(const QRGradient&, const QRGradient&) = default;
};

// The QR editor's working copy of one code's options; the gradient stays here in solid mode, so
// switching back to gradient finds it again, but only gradient mode stores it in the code.
struct QROptions {
  std::string data;
  double size = DEFAULT_QR_SIZE;  // px
  Color foregroundColor{0, 0, 0};
  Color backgroundColor{255, 255, 255};
  QrLevel errorCorrection = QrLevel::M;
  ModuleShape shape = ModuleShape::Square;
  ColorMode colorMode = DEFAULT_COLOR_MODE;
  std::optional<QRGradient> gradient;
  Bytes logoData;
  std::optional<double> logoSizeRatio;
  std::optional<bool> logoVectorized;
  std::optional<std::string> logoVectorData;
  std::optional<double> transparency;  // percent 0..100
  std::optional<CornerStyle> cornerStyle;
  friend bool operator==(const QROptions&, const QROptions&) = default;
};

// The remembered options of a new window: size 200, black on white, "M", square, solid,
// transparency 100, square corners, no gradient, no logo.
QROptions initialQROptions();
// What the QR editor shows while no code is selected: initialQROptions() at EMPTY_EDITOR_QR_SIZE.
QROptions defaultEditorQROptions();
// The options of a code the shell adds: initialQROptions() as a code's options.
QRCodeOptions newQRCodeOptions();

// Transparency of a code whose file gives none: 100 on exactly white, 0 on any other background.
double defaultTransparency(const Color& background);

// The editor's options as a code's: the gradient only in gradient mode; logo, transparency and
// corner style only when set.
QRCodeOptions mapQROptionsToQRCodeOptions(const QROptions& options);
// A code's options as the editor's: gradient mode when the code has a gradient; transparency and
// corner style as set, else defaultTransparency() and square.
QROptions convertElementOptionsToQROptions(const QRCodeOptions& options);

// Options as they are once read from a file or a payload: transparency and corner style set (by
// defaultTransparency() and square when absent), so every later path sees the same values.
QRCodeOptions normalisedOptions(QRCodeOptions options);

// "{n}-{8 hex digits}" from at most 72 sampled bytes (FNV-1a 32); "empty" for no bytes.
std::string computeImageFingerprint(std::span<const std::uint8_t> bytes);
std::string computeImageFingerprint(const Bytes& bytes);
// The key of the picture the options make: every field that changes it, the logo by its
// fingerprint; the vector logo only when `withVectorLogo` (the canvas renders the raster form).
std::string qrRenderingKey(const QRCodeOptions& options, bool withVectorLogo);

}  // namespace linewright::document
