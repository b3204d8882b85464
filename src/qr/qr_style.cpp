/*
 * Pure functions behind a styled QR rendering, with no shared state: each takes plain numbers or
 * options and returns a value, a mask or a message. Module shapes become pixel masks by sampling a
 * coverage test at each pixel centre. Finder patterns are drawn from a single distance function
 * that shapes both the ring and the eye. modulesSurviveScaling joins nearestIndices and moduleMask
 * to check that each dark module keeps some painted pixel after resampling. The remaining
 * functions compute level limits, gradient colours, the centred logo box and the background alpha,
 * and word the user-facing messages.
 */
#include "src/qr/qr_style.h"

#include "src/core/display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace linewright::engine {

namespace {

// Comparing this sum with 1 gives a superellipse of exponent `power`: 2 is a circle, and larger
// powers come closer to a square.
float superEllipse(float x, float y, float power) { return powf(std::fabs(x), power) + powf(std::fabs(y), power); }
bool roundedCovers(float x, float y) { return superEllipse(x, y, 2.8f) <= 1.0f; }
bool circleCovers(float x, float y) { return x * x + y * y <= 1.0f; }
// The limit 1.05 rather than 1 widens the rhombus slightly, so pixel centres just beyond its exact
// edges are still painted.
bool diamondCovers(float x, float y) { return std::fabs(x) + std::fabs(y) <= 1.05f; }

// Each pixel centre is normalised to (-1, 1) around the module centre; for m = 4, half = 2 and the
// centres fall at -0.75, -0.25, 0.25 and 0.75. A module of 0 or 1 pixels stays fully painted,
// whatever the shape.
template <class Covers>
std::vector<std::uint8_t> buildMask(std::uint32_t m, Covers covers) {
  std::vector<std::uint8_t> mask(std::size_t(m) * m, 1);
  if (m <= 1) return mask;
  const float half = float(m) * 0.5f;
  for (std::uint32_t j = 0; j < m; ++j) {
    for (std::uint32_t i = 0; i < m; ++i) {
      const float x = (float(i) + 0.5f - half) / half;
      const float y = (float(j) + 0.5f - half) / half;
      mask[std::size_t(j) * m + i] = covers(x, y) ? 1 : 0;
    }
  }
  return mask;
}

std::string formatNumber(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Linear interpolation rounded to nearest: start 0, end 255 and t = 0.5 give 127.5, which rounds
// to 128.
std::uint8_t channel(std::uint8_t start, std::uint8_t end, float t) {
  const float v = std::round(float(start) + (float(end) - float(start)) * t);
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

}  // namespace

// The second field is the largest logo ratio (0.4 only for H); the warning flag is set for L, M
// and the fallback. The match is exact, so "h" or " H" falls back to M.
LevelChoice selectLevel(std::string_view errorCorrection) {
  if (errorCorrection == "L") return {QrLevel::L, 0.3f, true};
  if (errorCorrection == "M") return {QrLevel::M, 0.3f, true};
  if (errorCorrection == "Q") return {QrLevel::Q, 0.3f, false};
  if (errorCorrection == "H") return {QrLevel::H, 0.4f, false};
  return {QrLevel::M, 0.3f, true};
}

std::uint32_t moduleSize(std::uint32_t size, std::uint32_t modulesPerSide) {
  const float m = std::ceil(float(size) / float(modulesPerSide));
  if (!(m > 0.0f)) return 0;  // also NaN
  // A modulesPerSide of 0 with a nonzero size divides to infinity, which saturates here; 0 / 0 is
  // NaN and returns 0 above.
  if (m >= 4294967296.0f) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(m);
}

bool shapeCovers(ModuleShape shape, float x, float y) {
  switch (shape) {
    case ModuleShape::Square: return true;
    case ModuleShape::Rounded: return roundedCovers(x, y);
    case ModuleShape::Circle: return circleCovers(x, y);
    // 0.5184 is 0.72 squared: a disc of radius 0.72 of the half-module, smaller than Circle's, so
    // neighbouring dots stay apart.
    case ModuleShape::Dots: return x * x + y * y <= 0.5184f;
    case ModuleShape::Diamond: return diamondCovers(x, y);
    case ModuleShape::Squircle: return superEllipse(x, y, 4.0f) <= 1.0f;
  }
  return true;
}

std::vector<std::uint8_t> moduleMask(ModuleShape shape, std::uint32_t m) {
  return buildMask(m, [shape](float x, float y) { return shapeCovers(shape, x, y); });
}

FinderFigure finderFigure(CornerStyle style) {
  switch (style) {
    case CornerStyle::Square: return {0.0f, 0.0f};
    // Measured with zxing-cpp and zbar over every shape, level and size (bench/qr/finder_figures):
    // a pure rhombus is read by zbar in 20 of 576 codes, the octagon cut at 1.4 in as many as the
    // square pattern; among the rounded squares p = 5 and 6 read best, 5 is the rounder.
    case CornerStyle::Rounded: return {5.0f, 0.0f};
    // A square distance with a chamfer of 1.4: points where (|u| + |v|) / 1.4 exceeds the square
    // distance are pushed outward, which cuts the corners into an octagon.
    case CornerStyle::Diamond: return {0.0f, 1.4f};
    case CornerStyle::Circle: return {2.0f, 0.0f};
  }
  return {};
}

// Exponents of exactly 1 and 2 take cheaper closed forms. Example for the Diamond figure at (3,
// 3): the square distance is 3, the chamfer term 6 / 1.4 ≈ 4.29, so d ≈ 4.29 lies beyond 3.5 and
// the corner is light.
float finderDistance(const FinderFigure& figure, float u, float v) {
  u = std::fabs(u);
  v = std::fabs(v);
  float d = 0.0f;
  if (figure.exponent <= 0.0f) d = std::max(u, v);
  else if (figure.exponent == 1.0f) d = u + v;
  else if (figure.exponent == 2.0f) d = std::sqrt(u * u + v * v);
  else d = powf(powf(u, figure.exponent) + powf(v, figure.exponent), 1.0f / figure.exponent);
  if (figure.chamfer > 0.0f) d = std::max(d, (u + v) / figure.chamfer);
  return d;
}

std::vector<std::uint8_t> finderMask(const FinderFigure& figure, std::uint32_t m) {
  const std::uint32_t side = 7 * m;
  std::vector<std::uint8_t> mask(std::size_t(side) * side, 0);
  // One- and two-pixel modules cannot show a figure's curve; there the decoders read the plain
  // square pattern far better (102 of 144 codes against 42 to 78), so it is drawn instead.
  const FinderFigure plain{};
  const FinderFigure& f = m <= 2 ? plain : figure;
  // The edges at 1.5, 2.5 and 3.5 compared without roots: the superellipse's sum of powers is
  // separable, so each column and row contributes one power, computed once.
  const bool square = f.exponent <= 0.0f;
  std::vector<float> offset(side), power(side);
  for (std::uint32_t i = 0; i < side; ++i) {
    // Offsets are measured in modules from the pattern centre at 3.5. For m = 1, pixels 0..6 have
    // offsets 3, 2, 1, 0, 1, 2, 3, which fall into ring, light, eye, eye, eye, light and ring: the
    // 1:1:3:1:1 run.
    offset[i] = std::fabs((float(i) + 0.5f) / float(m) - 3.5f);
    power[i] = square ? offset[i] : powf(offset[i], f.exponent);
  }
  const float edges[3] = {1.5f, 2.5f, 3.5f};
  float limit[3];
  // The limits are raised to the same exponent as the per-axis powers, so the sum compares without
  // a root; the square case compares the larger offset directly.
  for (int k = 0; k < 3; ++k) limit[k] = square ? edges[k] : powf(edges[k], f.exponent);
  for (std::uint32_t j = 0; j < side; ++j) {
    for (std::uint32_t i = 0; i < side; ++i) {
      const float p = square ? std::max(power[i], power[j]) : power[i] + power[j];
      // With no chamfer, l1 is 0 and the diamond side of each test always passes.
      const float l1 = f.chamfer > 0.0f ? (offset[i] + offset[j]) / f.chamfer : 0.0f;
      const auto within = [&](int k) { return p <= limit[k] && l1 <= edges[k]; };
      // Dark inside the eye (edge 1.5), or inside the outer edge 3.5 but outside 2.5, which makes
      // the ring.
      mask[std::size_t(j) * side + i] = (within(0) || (!within(1) && within(2))) ? 1 : 0;
    }
  }
  return mask;
}

std::vector<std::uint8_t> finderMask(CornerStyle style, std::uint32_t m) { return finderMask(finderFigure(style), m); }

bool inFinderZone(std::uint32_t column, std::uint32_t row, std::uint32_t n) {
  // Below 7 modules, n - 7 would wrap around as an unsigned value. Only the 7 x 7 squares count,
  // not the separators around them.
  if (n < 7) return false;
  const bool left = column < 7, top = row < 7;
  const bool right = column >= n - 7, bottom = row >= n - 7;
  return (left && top) || (right && top) || (left && bottom);
}

// t runs from 0 at the first pixel to 1 at the last: for side 101, horizontal x = 50 gives t =
// 0.5. The diagonal divides x + y by 2 * (side - 1). Side 0 would wrap side - 1, so it is caught,
// and side 1 gives t = 0.
Rgb gradientColour(const GradientOptions& gradient, std::uint32_t x, std::uint32_t y, std::uint32_t side) {
  float t = 0.0f;
  switch (gradient.direction) {
    case GradientDirection::Horizontal:
      t = side < 2 ? 0.0f : std::min(1.0f, float(x) / float(side - 1));
      break;
    case GradientDirection::Vertical:
      t = side < 2 ? 0.0f : std::min(1.0f, float(y) / float(side - 1));
      break;
    case GradientDirection::Diagonal: {
      const float d = float(side - 1) + float(side - 1);
      t = (side == 0 || d == 0.0f) ? 0.0f : std::min(1.0f, (float(x) + float(y)) / d);
      break;
    }
  }
  const Rgb& a = gradient.start_color;
  const Rgb& b = gradient.end_color;
  return {channel(a.r, b.r, t), channel(a.g, b.g, t), channel(a.b, b.b, t)};
}

// Output pixel k samples the source at the scaled centre (k + 0.5) * from / to, rounded down and
// clamped. For from 10 and to 4, this gives 1, 3, 6, 8. When from is 0, `to` zeros are returned.
std::vector<std::uint32_t> nearestIndices(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> out(to);
  if (from == 0) return out;
  for (std::uint32_t k = 0; k < to; ++k) {
    const float s = std::floor((float(k) + 0.5f) * float(from) / float(to));
    out[k] = s <= 0.0f ? 0u : std::min(from - 1, static_cast<std::uint32_t>(s));
  }
  return out;
}

// Sampling is the same on both axes, so each module column's kept offsets also serve as its row
// set. Every pair of distinct offset sets must hit a painted mask pixel. Quiet-zone modules are
// not checked, and deduplicating the sets keeps the pair loop small.
bool modulesSurviveScaling(ModuleShape shape, std::uint32_t m, std::uint32_t span, std::uint32_t size) {
  if (m == 0 || span <= 2 * QUIET_ZONE_MODULES) return false;
  const std::uint32_t canvas = m * span;
  const std::vector<std::uint32_t> index = nearestIndices(canvas, size);
  // The offsets inside its module that the sampling keeps, per symbol module (same on both axes).
  std::vector<std::vector<std::uint32_t>> kept(span);
  for (std::uint32_t k = 0; k < size; ++k) {
    const std::uint32_t source = canvas == size ? k : index[k];
    auto& offsets = kept[source / m];
    // Source positions never decrease with k, so checking only the last entry is enough to avoid
    // duplicates.
    if (offsets.empty() || offsets.back() != source % m) offsets.push_back(source % m);
  }
  std::vector<std::vector<std::uint32_t>> patterns;  // the distinct offset sets
  for (std::uint32_t k = QUIET_ZONE_MODULES; k < span - QUIET_ZONE_MODULES; ++k) {
    if (kept[k].empty()) return false;  // a whole module column is skipped
    if (std::find(patterns.begin(), patterns.end(), kept[k]) == patterns.end()) patterns.push_back(kept[k]);
  }
  const std::vector<std::uint8_t> mask = moduleMask(shape, m);
  for (const auto& columns : patterns) {
    for (const auto& rows : patterns) {
      bool painted = false;
      for (std::uint32_t j : rows)
        for (std::uint32_t i : columns) painted = painted || mask[std::size_t(j) * m + i];
      if (!painted) return false;
    }
  }
  return true;
}

// The box edge is the shorter image side times ratio, truncated. The logo's longer side takes that
// edge, and the other side is scaled by the aspect. Example: a 300 x 300 image, a 200 x 100 logo
// and ratio 0.3 give a 90 x 45 box at (105, 128).
LogoBox logoBox(std::uint32_t width, std::uint32_t height, std::uint32_t logoWidth, std::uint32_t logoHeight,
                float ratio) {
  const float edge = float(std::min(width, height)) * ratio;
  const auto truncU32 = [](float v) -> std::uint32_t {
    if (!(v > 0.0f)) return 0;
    if (v >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(v);
  };
  const std::uint32_t l = truncU32(edge);
  const float aspect = float(logoWidth) / float(logoHeight);
  LogoBox box;
  if (aspect >= 1.0f) {
    box.width = l;
    box.height = truncU32(float(l) / aspect);
  } else {
    box.height = l;
    box.width = truncU32(float(l) * aspect);
  }
  const std::uint32_t cx = width / 2, cy = height / 2;
  // A box wider than the image is pinned to the left edge instead of wrapping to a huge offset.
  box.x = cx > box.width / 2 ? cx - box.width / 2 : 0;
  box.y = cy > box.height / 2 ? cy - box.height / 2 : 0;
  return box;
}

// 0 percent gives 255, 50 gives 127 (127.5 truncated), and 100 gives 0.
std::uint8_t transparencyAlpha(std::uint8_t transparency) {
  const float t = float(std::min<std::uint8_t>(transparency, 100));
  return static_cast<std::uint8_t>(std::trunc((100.0f - t) / 100.0f * 255.0f));
}

std::string logoRatioNotPositiveMessage(float ratio) {
  return "Logo size ratio must be greater than 0, but got " + formatNumber("%.2f", ratio);
}

// largest is a fraction: 0.3 prints as "30%".
std::string logoRatioRangeMessage(float largest, std::string_view errorCorrection, float ratio) {
  return "Logo size ratio must be between 0.1 and " + formatNumber("%.0f", largest * 100.0f) +
         "% (inclusive) for error correction level " + std::string(errorCorrection) + ", but got " +
         formatNumber("%.2f", ratio);
}

// Bytes are shown in MiB with two decimals: 3145728 bytes prints "3.00 MB".
std::string logoDataSizeMessage(std::size_t bytes) {
  return "Logo data size (" + formatNumber("%.2f", double(bytes) / 1048576.0) + " MB) exceeds maximum allowed size (" +
         formatNumber("%.2f", double(MAX_LOGO_BYTES) / 1048576.0) + " MB). Please use a smaller image.";
}

std::string logoDimensionsMessage(std::uint32_t width, std::uint32_t height) {
  return "Logo image dimensions (" + std::to_string(width) + "x" + std::to_string(height) +
         " pixels) are too large. Maximum allowed dimension is " + std::to_string(MAX_LOGO_DIMENSION) +
         " pixels. The image will be automatically resized if uploaded through the UI.";
}

std::string logoDecodeFailureMessage(const std::string& reason) {
  return "Failed to decode logo image data: " + reason + ". Please ensure the image is in a valid format (PNG, JPEG, etc.).";
}

std::string qrSizeZeroReason() {
  return "the size is 0 pixels; it must be between 1 and " + std::to_string(MAX_QR_SIZE) + " pixels";
}

std::string qrCodeLabel(std::size_t number, const std::string& data) {
  return "QR code " + std::to_string(number) + " (\"" + leadingCharacters(data, 30) + "\")";
}

std::string qrSizeTooLargeMessage(std::uint32_t size) {
  return "QR code size (" + std::to_string(size) + " pixels) exceeds maximum allowed size (" +
         std::to_string(MAX_QR_SIZE) + " pixels). Please use a smaller size.";
}

}  // namespace linewright::engine
