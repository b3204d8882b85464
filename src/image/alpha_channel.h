#pragma once
// Separating and rejoining colour and alpha: PDF images carry their alpha as a separate soft mask.

#include <optional>

#include "src/image/raster.h"

namespace linewright::engine {

struct ColourAndAlpha {
  Raster rgb;                   // 3 channels, straight colour
  std::optional<Raster> alpha;  // 1 channel, same size; none when every pixel is opaque
};

// Splits a straight RGBA raster (4 channels); a 3-channel raster is returned as it is, without alpha.
// The alpha raster is left out when every alpha byte is 255, so opaque pictures stay plain RGB.
ColourAndAlpha splitAlpha(const Raster& straightRgba);

// Splits a premultiplied RGBA raster: a colour channel C with alpha A > 0 becomes
// round(C / (A / 255)) bounded to 0..255, and black where A is 0. Alpha is kept even when opaque.
ColourAndAlpha splitPremultipliedAlpha(const Raster& premultipliedRgba);

// Straight RGBA to premultiplied RGBA (round(C * A / 255)), in place; other channel counts are left alone.
void premultiplyAlpha(Raster& rgba);

}  // namespace linewright::engine
