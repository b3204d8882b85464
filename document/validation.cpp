#include "document/validation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "src/qr/qr_encoder.h"

namespace linewright::document {

bool isErrorCorrectionLevel(std::string_view l) { return engine::qrLevelFromName(l).has_value(); }
bool isQRShape(std::string_view s) { return engine::moduleShapeFromName(s).has_value(); }
bool isGradientDirection(std::string_view d) { return engine::gradientDirectionFromName(d).has_value(); }

namespace {
// Bytes in the UTF-8 sequence started by `lead`; stray continuation bytes count as one character.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

std::size_t utf16Length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = sequenceLength(static_cast<unsigned char>(s[i]));
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

std::string_view utf16Prefix(std::string_view s, std::size_t limit) {
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = sequenceLength(static_cast<unsigned char>(s[i]));
    const std::size_t u = len == 4 ? 2 : 1;
    if (units + u > limit) break;
    units += u;
    i = std::min(s.size(), i + len);
  }
  return s.substr(0, i);
}

double clamp(double value, double min, double max) {
  if (min > max) throw std::range_error("min must be <= max");
  if (std::isnan(value)) return min;
  return std::min(std::max(value, min), max);
}

double validateAndClamp(double value, double min, double max, std::optional<double> fallback) {
  if (std::isnan(value)) return fallback.value_or(min);
  return clamp(value, min, max);
}

double validateOpacity(double value) { return validateAndClamp(value, 0, 1, 0.0); }

double validateFontSize(double value, double min, double max) { return validateAndClamp(value, min, max, min); }

double validatePosition(double value, double min, double max) { return validateAndClamp(value, min, max, min); }

Position validatePosition(const Position& p, const PositionBounds& b) {
  return Position{validatePosition(p.x, b.minX, b.maxX), validatePosition(p.y, b.minY, b.maxY)};
}

std::optional<double> validateLogoSizeRatio(std::optional<double> ratio, double fallback, QrLevel level) {
  if (!ratio) return std::nullopt;
  const double max = level == QrLevel::H ? MAX_LOGO_SIZE_RATIO_H : MAX_LOGO_SIZE_RATIO;
  return validateAndClamp(*ratio, MIN_LOGO_SIZE_RATIO, max, fallback);
}

std::size_t getQRCodeMaxLength(QrLevel level) {
  switch (level) {
    case QrLevel::L: return 2953;
    case QrLevel::M: return 2331;
    case QrLevel::Q: return 1663;
    case QrLevel::H: return 1273;
  }
  return MAX_QR_DATA_LENGTH;
}

namespace {

// The most bytes any QR code holds (digits only, version 40, level L).
constexpr std::size_t MAX_QR_BYTES = 7089;

// Whether the encoder finds a version for the UTF-8 bytes: the same segment search and the same
// capacities it encodes with. The best segmentation changes only where the count fields widen.
bool encoderFits(std::string_view utf8, engine::QrLevel level) {
  if (utf8.size() > MAX_QR_BYTES) return false;
  for (const auto& [first, last] : {std::pair{1, 9}, std::pair{10, 26}, std::pair{27, 40}}) {
    std::size_t bits = 0;
    engine::qrOptimalSegments(utf8, first, &bits);
    if (bits <= std::size_t(engine::qrDataCodewords(last, level)) * 8) return true;
  }
  return false;
}

// UTF-16 length of the longest whole-character prefix of `utf8` that the encoder fits.
std::size_t fittingPrefixLength(std::string_view utf8, engine::QrLevel level) {
  // Any prefix that fits has at most MAX_QR_BYTES bytes, so the search starts below that.
  std::size_t lo = 0, hi = utf16Length(utf8.substr(0, std::min(utf8.size(), MAX_QR_BYTES + 1)));
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo + 1) / 2;
    if (encoderFits(utf16Prefix(utf8, mid), level)) lo = mid;
    else hi = mid - 1;
  }
  return utf16Length(utf16Prefix(utf8, lo));  // a prefix never ends inside a character
}

std::string tooLongMessage(std::size_t length, std::size_t capacity, QrLevel level) {
  return "QR code data length (" + std::to_string(length) + ") exceeds maximum allowed length (" +
         std::to_string(capacity) + " characters) for error correction level " + std::string(engine::qrLevelName(level));
}

}  // namespace

Status validateQRCodeDataLength(std::string_view data, QrLevel level) {
  if (encoderFits(data, level)) return {};
  return fail(tooLongMessage(utf16Length(data), fittingPrefixLength(data, level), level));
}

std::size_t fittingQRCodeDataLength(std::string_view data, QrLevel level) {
  return encoderFits(data, level) ? utf16Length(data) : fittingPrefixLength(data, level);
}

QRLengthsCheck validateQRCodeLengths(const std::vector<QRCodeElement>& elements) {
  QRLengthsCheck out;
  for (const auto& e : elements) {
    if (!encoderFits(e.options.data, e.options.error_correction)) {
      out.issues.push_back(QRLengthIssue{e.id, utf16Length(e.options.data),
                                         fittingPrefixLength(e.options.data, e.options.error_correction),
                                         e.options.error_correction});
    }
  }
  out.hasIssues = !out.issues.empty();
  return out;
}

}  // namespace linewright::document
