/*
 * Holds the QR option defaults, the mapping each way between the editor's QROptions and the
 * document's QRCodeOptions, and the normalisation applied after reading. It also builds the string
 * key of the picture the options make. The key joins every field that changes the picture behind
 * tagged separators. A logo enters the key only through computeImageFingerprint, which hashes a
 * fixed sample of bytes rather than all of them, so a large logo keys cheaply.
 */
#include "document/qr_options.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>

#include "document/number_text.h"

namespace linewright::document {

namespace {

// The comparison is exact, so any off-white such as 254 counts as not white and gets transparency
// 0.
bool isWhite(const Color& c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; }

void appendColor(std::string& key, const Color& c) {
  // numberText writes 255 as "255", so equal colours always give equal text, e.g. "0,0,0;".
  key += numberText(c[0]) + ',' + numberText(c[1]) + ',' + numberText(c[2]) + ';';
}

}  // namespace

QROptions initialQROptions() {
  QROptions o;
  o.transparency = DEFAULT_TRANSPARENCY_WHITE;
  o.cornerStyle = DEFAULT_QR_CORNER_STYLE;
  return o;
}

QROptions defaultEditorQROptions() {
  QROptions o = initialQROptions();
  o.size = EMPTY_EDITOR_QR_SIZE;
  return o;
}

QRCodeOptions newQRCodeOptions() { return mapQROptionsToQRCodeOptions(initialQROptions()); }

double defaultTransparency(const Color& background) { return isWhite(background) ? DEFAULT_TRANSPARENCY_WHITE : 0.0; }

QRCodeOptions mapQROptionsToQRCodeOptions(const QROptions& o) {
  QRCodeOptions c;
  c.data = o.data;
  c.size = o.size;
  c.foreground_color = o.foregroundColor;
  c.background_color = o.backgroundColor;
  c.error_correction = o.errorCorrection;
  c.shape = o.shape;
  // A gradient kept in solid mode is not written to the code.
  if (o.colorMode == ColorMode::Gradient && o.gradient) {
    c.foreground_gradient = GradientOptions{o.gradient->startColor, o.gradient->endColor, o.gradient->direction};
  }
  c.logo_data = o.logoData;
  c.logo_size_ratio = o.logoSizeRatio;
  c.logo_vectorized = o.logoVectorized;
  c.logo_vector_data = o.logoVectorData;
  c.transparency = o.transparency;
  c.corner_style = o.cornerStyle;
  return c;
}

QROptions convertElementOptionsToQROptions(const QRCodeOptions& c) {
  QROptions o;
  o.data = c.data;
  o.size = c.size;
  o.foregroundColor = c.foreground_color;
  o.backgroundColor = c.background_color;
  o.errorCorrection = c.error_correction;
  o.shape = c.shape;
  if (c.foreground_gradient) {
    o.colorMode = ColorMode::Gradient;
    o.gradient = QRGradient{c.foreground_gradient->start_color, c.foreground_gradient->end_color,
                            c.foreground_gradient->direction};
  } else {
    o.colorMode = ColorMode::Solid;
  }
  o.logoData = c.logo_data;
  o.logoSizeRatio = c.logo_size_ratio;
  o.logoVectorized = c.logo_vectorized;
  o.logoVectorData = c.logo_vector_data;
  // A code without transparency shows 100 on a white background and 0 on any other.
  o.transparency = c.transparency ? *c.transparency : defaultTransparency(c.background_color);
  o.cornerStyle = c.corner_style.value_or(DEFAULT_QR_CORNER_STYLE);
  return o;
}

QRCodeOptions normalisedOptions(QRCodeOptions o) {
  if (!o.transparency) o.transparency = defaultTransparency(o.background_color);
  if (!o.corner_style) o.corner_style = DEFAULT_QR_CORNER_STYLE;
  return o;
}

std::string computeImageFingerprint(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n == 0) return "empty";
  // These are the FNV-1a 32-bit offset basis and prime; unsigned overflow wraps as the hash
  // expects.
  std::uint32_t hash = 2166136261u;
  auto mix = [&](std::size_t start, std::size_t count) {
    // The i < n test cuts short any window that would run past the end.
    for (std::size_t i = start; i < start + count && i < n; ++i) {
      hash ^= bytes[i];
      hash *= 16777619u;
    }
  };
  mix(0, std::min<std::size_t>(16, n));
  if (n > 16) {
    // Example: n = 100 mixes bytes 0-15, the middle window 46-53 and the tail 84-99. With step 13
    // it then adds windows at 29, 42, 55 and 68, for 72 bytes in all.
    const std::size_t middle = n / 2 >= 4 ? n / 2 - 4 : 0;
    mix(middle, 8);
    mix(n - 16, 16);
  }
  if (n > 48) {
    const std::size_t step = (n - 32) / 5;
    for (std::size_t k = 1; k <= 4; ++k) {
      const std::size_t start = 16 + step * k;
      // This keeps the sampled windows before the tail window.
      if (start < n - 16) mix(start, 8);
    }
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", hash);
  // The byte count leads the key, so inputs of different lengths never share a fingerprint.
  return std::to_string(n) + "-" + hex;
}

std::string computeImageFingerprint(const Bytes& bytes) {
  // Absent bytes are "empty", the same as zero bytes.
  if (!bytes) return "empty";
  return computeImageFingerprint(std::span<const std::uint8_t>(*bytes));
}

std::string qrRenderingKey(const QRCodeOptions& o, bool withVectorLogo) {
  std::string key;
  key.reserve(o.data.size() + 160);
  key += "|d:";
  key += std::to_string(o.data.size());  // length first, so no data text can imitate the separators
  key += ':';
  key += o.data;
  key += "|s:" + numberText(o.size) + "|fg:";
  appendColor(key, o.foreground_color);
  key += "|bg:";
  appendColor(key, o.background_color);
  key += "|l:";
  key += engine::qrLevelName(o.error_correction);
  key += "|sh:";
  key += engine::moduleShapeName(o.shape);
  key += "|g:";
  if (o.foreground_gradient) {
    appendColor(key, o.foreground_gradient->start_color);
    appendColor(key, o.foreground_gradient->end_color);
    key += engine::gradientDirectionName(o.foreground_gradient->direction);
  } else {
    key += "none";
  }
  key += "|logo:";
  // An empty logo counts as no logo.
  key += o.logo_data && !o.logo_data->empty() ? computeImageFingerprint(o.logo_data) : std::string("none");
  key += "|r:" + (o.logo_size_ratio ? numberText(*o.logo_size_ratio) : std::string("none"));
  key += "|t:" + (o.transparency ? numberText(*o.transparency) : std::string("none"));
  key += "|c:";
  key += o.corner_style ? engine::cornerStyleName(*o.corner_style) : std::string_view("none");
  if (withVectorLogo) {
    // The vector data enters by its length and std::hash rather than in full, which keeps the key
    // short.
    key += "|v:" + (o.logo_vectorized ? std::to_string(int(*o.logo_vectorized)) : std::string("none"));
    key += "|vd:";
    key += o.logo_vector_data ? std::to_string(o.logo_vector_data->size()) + '-' +
                                    std::to_string(std::hash<std::string_view>{}(*o.logo_vector_data))
                              : std::string("none");
  }
  return key;
}

}  // namespace linewright::document
