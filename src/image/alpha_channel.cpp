#include "src/image/alpha_channel.h"

#include <algorithm>
#include <cmath>

namespace linewright::engine {

namespace {

// Copies colour and alpha apart; premultiplied colour is divided back by its coverage.
// Straight pictures that turn out fully opaque carry no alpha at all.
ColourAndAlpha split(const Raster& rgba, bool premultiplied) {
  ColourAndAlpha out;
  if (rgba.channels != 4) {
    out.rgb = rgba;
    return out;
  }
  const std::size_t n = std::size_t(rgba.width) * rgba.height;
  out.rgb = makeRaster(rgba.width, rgba.height, 3);
  Raster alpha = makeRaster(rgba.width, rgba.height, 1);
  const std::uint8_t* in = rgba.pixels.data();
  std::uint8_t* rgb = out.rgb.pixels.data();
  std::uint8_t lowest = 255;
  for (std::size_t i = 0; i < n; ++i, in += 4, rgb += 3) {
    const std::uint8_t a = in[3];
    alpha.pixels[i] = a;
    lowest = std::min(lowest, a);
    if (!premultiplied) {
      rgb[0] = in[0];
      rgb[1] = in[1];
      rgb[2] = in[2];
      continue;
    }
    if (a == 0) continue;  // fully transparent: black, the mask hides it
    const float coverage = float(a) / 255.0f;
    for (int c = 0; c < 3; ++c) {
      rgb[c] = static_cast<std::uint8_t>(std::clamp(std::round(float(in[c]) / coverage), 0.0f, 255.0f));
    }
  }
  if (premultiplied || lowest < 255) out.alpha = std::move(alpha);
  return out;
}

}  // namespace

ColourAndAlpha splitAlpha(const Raster& rgba) { return split(rgba, false); }

ColourAndAlpha splitPremultipliedAlpha(const Raster& rgba) { return split(rgba, true); }

void premultiplyAlpha(Raster& rgba) {
  if (rgba.channels != 4) return;
  std::uint8_t* p = rgba.pixels.data();
  const std::size_t n = std::size_t(rgba.width) * rgba.height;
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const unsigned a = p[3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
  }
}

}  // namespace linewright::engine
