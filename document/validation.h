#pragma once
// The small numeric and length rules that keep every value entering the document in range.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/template_document.h"
#include "src/core/logo_limits.h"
#include "src/core/result.h"

namespace linewright::document {

inline constexpr std::size_t MAX_QR_DATA_LENGTH = 1273;  // the smallest capacity, at level "H"
inline constexpr double MIN_QR_SIZE_PX = 50;
inline constexpr double MAX_QR_SIZE_PX = 500;
inline constexpr std::size_t MAX_TEXT_LENGTH = 10000;  // UTF-16 code units
inline constexpr std::size_t MAX_LOGO_FILE_SIZE_BYTES = 5 * 1024 * 1024;
inline constexpr std::size_t MAX_IMAGE_FILE_SIZE_BYTES = 10 * 1024 * 1024;
inline constexpr double MIN_TEXT_FONT_SIZE = 8, MAX_TEXT_FONT_SIZE = 72;            // pt
inline constexpr double MIN_WATERMARK_FONT_SIZE = 12, MAX_WATERMARK_FONT_SIZE = 120;  // pt
inline constexpr double MIN_LOGO_SIZE_RATIO = 0.1, MAX_LOGO_SIZE_RATIO = 0.3, MAX_LOGO_SIZE_RATIO_H = 0.4;
using engine::DEFAULT_LOGO_SIZE_RATIO;
inline constexpr std::size_t MAX_FILE_PATH_LENGTH = 4096;

// Accepted names in a template file.
bool isErrorCorrectionLevel(std::string_view level);  // "L", "M", "Q", "H"
bool isQRShape(std::string_view shape);                // the six shapes and "circles"
bool isGradientDirection(std::string_view direction);  // "horizontal", "vertical", "diagonal"

// Length of UTF-8 text in UTF-16 code units (a character beyond the BMP counts 2).
std::size_t utf16Length(std::string_view utf8);
// The longest prefix of `utf8` holding at most `units` UTF-16 code units, never splitting a character.
std::string_view utf16Prefix(std::string_view utf8, std::size_t units);

// `value` bounded to [min, max]; NaN gives min. Throws std::range_error("min must be <= max") when min > max.
double clamp(double value, double min, double max);
// NaN gives `fallback` (min when none); otherwise clamp().
double validateAndClamp(double value, double min, double max, std::optional<double> fallback = std::nullopt);
// 0..1, NaN gives 0.
double validateOpacity(double value);
// pt, [min, max] (default 8..72), NaN gives min.
double validateFontSize(double value, double min = MIN_TEXT_FONT_SIZE, double max = MAX_TEXT_FONT_SIZE);
// mm, one axis held to [min, max], NaN gives min.
double validatePosition(double value, double min, double max);
// Both axes held to `bounds`.
Position validatePosition(const Position& position, const PositionBounds& bounds);
// None stays none; otherwise held to 0.1..0.3 (0.4 at level "H"), NaN gives `fallback`.
std::optional<double> validateLogoSizeRatio(std::optional<double> ratio, double fallback = DEFAULT_LOGO_SIZE_RATIO,
                                            QrLevel level = QrLevel::M);

// Longest QR data per level in UTF-16 code units for text of one byte per character:
// L 2953, M 2331, Q 1663, H 1273.
std::size_t getQRCodeMaxLength(QrLevel level);

// Passes exactly when the engine's encoder fits the UTF-8 bytes at `level`: digits fit more than
// 2953 at "L", Cyrillic letters (two bytes each) fewer. Failure: "QR code data length ({n}) exceeds
// maximum allowed length ({m} characters) for error correction level {level}", with n the data's
// UTF-16 length and m fittingQRCodeDataLength().
Status validateQRCodeDataLength(std::string_view data, QrLevel level);
// The UTF-16 length of the longest prefix of `data` that fits at `level`, never splitting a
// character: what the editor cuts a too long text to; the whole length when all of it fits.
std::size_t fittingQRCodeDataLength(std::string_view data, QrLevel level);

struct QRLengthIssue {
  std::string id;
  std::size_t length = 0;     // UTF-16 code units
  std::size_t maxLength = 0;  // UTF-16 units of the longest prefix that fits at `level`
  QrLevel level = QrLevel::M;
};
struct QRLengthsCheck {
  bool hasIssues = false;
  std::vector<QRLengthIssue> issues;  // list order
};
QRLengthsCheck validateQRCodeLengths(const std::vector<QRCodeElement>& elements);

}  // namespace linewright::document
