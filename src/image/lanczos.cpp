#include "src/image/lanczos.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace linewright::engine {

namespace {

constexpr float PI_F = 3.14159265358979323846f;
constexpr float SUPPORT = 3.0f;

float sinc(float x) {
  if (x == 0.0f) return 1.0f;
  const float a = x * PI_F;
  return std::sin(a) / a;
}

// The taps of one output position along one axis: the first source index and its weights.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

// Filter taps for scaling an axis of `in` pixels to `out`; downscaling widens the kernel by the
// scale factor so every source pixel contributes. Taps are clipped to the image and renormalised.
std::vector<Taps> axisTaps(std::uint32_t in, std::uint32_t out) {
  std::vector<Taps> taps(out);
  const float ratio = float(in) / float(out);
  const float scale = std::max(ratio, 1.0f);
  const float support = SUPPORT * scale;
  for (std::uint32_t o = 0; o < out; ++o) {
    const float centre = (float(o) + 0.5f) * ratio;
    const long long lo = std::clamp<long long>(static_cast<long long>(std::floor(centre - support)), 0, in - 1);
    const long long hi = std::clamp<long long>(static_cast<long long>(std::ceil(centre + support)), lo + 1, in);
    Taps& t = taps[o];
    t.first = static_cast<std::uint32_t>(lo);
    t.weights.resize(static_cast<std::size_t>(hi - lo));
    float sum = 0.0f;
    for (long long i = lo; i < hi; ++i) {
      const float w = lanczos3Kernel((float(i) - (centre - 0.5f)) / scale);
      t.weights[static_cast<std::size_t>(i - lo)] = w;
      sum += w;
    }
    if (sum != 0.0f) {
      for (float& w : t.weights) w /= sum;
    }
  }
  return taps;
}

// One output row of the horizontal pass, with the channel count fixed at compile time.
template <std::uint32_t CH>
void horizontalRow(const float* in, const std::vector<Taps>& taps, std::uint8_t* out) {
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const Taps& t = taps[x];
    float acc[CH] = {};
    const float* p = in + std::size_t(t.first) * CH;
    for (std::size_t k = 0; k < t.weights.size(); ++k, p += CH) {
      const float w = t.weights[k];
      for (std::uint32_t c = 0; c < CH; ++c) acc[c] += w * p[c];
    }
    for (std::uint32_t c = 0; c < CH; ++c) {
      out[x * CH + c] = static_cast<std::uint8_t>(std::clamp(std::round(acc[c]), 0.0f, 255.0f));
    }
  }
}

// The factor a side of `in` pixels is first averaged down by: 1 up to MAX_FILTERED_SIDE, else the
// smallest that brings it within.
std::uint32_t blockFactor(std::uint32_t in, std::uint32_t out) {
  if (in <= MAX_FILTERED_SIDE || out >= in) return 1;
  return static_cast<std::uint32_t>((std::uint64_t(in) + MAX_FILTERED_SIDE - 1) / MAX_FILTERED_SIDE);
}

// Each output pixel is the rounded mean of its kx x ky block of `src` (partial blocks at the
// right and bottom edges average what they hold).
Raster blockAverage(const Raster& src, std::uint32_t kx, std::uint32_t ky) {
  const std::uint32_t ch = src.channels;
  Raster out = makeRaster((src.width + kx - 1) / kx, (src.height + ky - 1) / ky, ch);
  std::vector<std::uint64_t> sums(out.rowBytes());
  for (std::uint32_t oy = 0; oy < out.height; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    const std::uint32_t y0 = oy * ky, y1 = std::min(src.height, y0 + ky);
    for (std::uint32_t y = y0; y < y1; ++y) {
      const std::uint8_t* in = src.row(y);
      for (std::uint32_t x = 0; x < src.width; ++x)
        for (std::uint32_t c = 0; c < ch; ++c) sums[std::size_t(x / kx) * ch + c] += in[std::size_t(x) * ch + c];
    }
    std::uint8_t* row = out.row(oy);
    for (std::uint32_t ox = 0; ox < out.width; ++ox) {
      const std::uint64_t n = std::uint64_t(std::min(src.width, (ox + 1) * kx) - ox * kx) * (y1 - y0);
      for (std::uint32_t c = 0; c < ch; ++c) {
        const std::size_t i = std::size_t(ox) * ch + c;
        row[i] = static_cast<std::uint8_t>((sums[i] + n / 2) / n);
      }
    }
  }
  return out;
}

}  // namespace

float lanczos3Kernel(float x) {
  const float a = std::fabs(x);
  if (a >= SUPPORT) return 0.0f;
  return sinc(x) * sinc(x / SUPPORT);
}

Raster resizeLanczos3(const Raster& src, std::uint32_t width, std::uint32_t height) {
  Raster dst = makeRaster(width, height, src.channels);
  if (dst.empty() || src.empty()) return dst;
  const std::uint32_t kx = blockFactor(src.width, width), ky = blockFactor(src.height, height);
  if (kx > 1 || ky > 1) return resizeLanczos3(blockAverage(src, kx, ky), width, height);

  // Each output row is filtered vertically into one float row, then horizontally; the result is
  // the same as two whole passes, but the intermediate stays one source row long.
  const std::size_t srcRow = src.rowBytes();
  const std::uint32_t ch = src.channels;
  const auto vTaps = axisTaps(src.height, height);
  const auto hTaps = axisTaps(src.width, width);
  std::vector<float> mid(srcRow);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::fill(mid.begin(), mid.end(), 0.0f);
    const Taps& vt = vTaps[y];
    for (std::size_t k = 0; k < vt.weights.size(); ++k) {
      const float w = vt.weights[k];
      const std::uint8_t* in = src.row(vt.first + static_cast<std::uint32_t>(k));
      for (std::size_t i = 0; i < srcRow; ++i) mid[i] += w * float(in[i]);
    }
    std::uint8_t* out = dst.row(y);
    switch (ch) {
      case 4: horizontalRow<4>(mid.data(), hTaps, out); break;
      case 3: horizontalRow<3>(mid.data(), hTaps, out); break;
      case 2: horizontalRow<2>(mid.data(), hTaps, out); break;
      default: horizontalRow<1>(mid.data(), hTaps, out); break;
    }
  }
  return dst;
}

}  // namespace linewright::engine
