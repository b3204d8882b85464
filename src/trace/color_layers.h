#pragma once
// Colour clustering and the stacked hierarchy: splits an RGBA picture into flat-colour
// layers, parents under children, so that drawing them in order leaves no seams.

#include <cstdint>
#include <vector>

#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// One layer: its fill and the pixels it covers, a run of `count` pixels along the shared chain.
struct ColorLayer {
  Rgb color;
  std::uint32_t head = 0;   // first pixel index (y * width + x)
  std::uint32_t count = 0;  // pixels in the layer, >= 1
};

struct ColorLayers {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> next;  // next[p]: the pixel after p in the chain
  // span[p]: how many pixels from p on, along its row, belong to its first cluster (1..65535;
  // a longer run is split). The chain links them in order (next[p] = p + 1 within a span) and
  // clusters only ever move whole, so a chain is walked a span at a time, not a pixel at a time.
  std::vector<std::uint16_t> span;
  std::vector<ColorLayer> layers;  // drawing order: parents before their children

  // fn(first, length) for each stretch of consecutive pixels of the layer, in chain order.
  template <class Fn>
  void forEachRun(const ColorLayer& layer, Fn&& fn) const {
    std::uint32_t p = layer.head, left = layer.count;
    while (left > 0) {
      const std::uint32_t length = span[p] < left ? span[p] : left;
      fn(p, length);
      left -= length;
      if (left > 0) p = next[p + length - 1];
    }
  }

  template <class Fn>
  void forEachPixel(const ColorLayer& layer, Fn&& fn) const {
    forEachRun(layer, [&fn](std::uint32_t first, std::uint32_t length) {
      for (std::uint32_t p = first; p < first + length; ++p) fn(p);
    });
  }
};

// Clusters the picture and merges the clusters into layers. See-through pixels (alpha below the
// threshold) form no layer. Pictures up to 2^31 pixels; an empty picture gives no layers.
ColorLayers buildColorLayers(const RgbaView& image, const TracerSettings& settings);

// True when two colours count as one at `precision` significant bits per channel, 1..8.
bool sameQuantizedColor(Rgb a, Rgb b, int precision);

}  // namespace linewright::engine::trace
