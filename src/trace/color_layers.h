#pragma once
// Colour clustering and the stacked hierarchy: splits an RGBA picture into flat-colour
// layers, parents under children, so that drawing them in order leaves no seams.

#include <cstdint>
#include <vector>

#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// One layer: its fill and the pixels it covers, `count` pixels along the chain of runs from `head`.
struct ColorLayer {
  Rgb color;
  std::uint32_t head = 0;   // first run
  std::uint32_t count = 0;  // pixels in the layer, >= 1
};

struct ColorLayers {
  int width = 0;
  int height = 0;
  // Runs of pixels, each within one row and one first cluster: run r covers pixels
  // [runStart[r], runStart[r + 1]) (y * width + x), so runStart has one entry more than there are
  // runs. Clusters only ever move whole, so every layer is a stretch of a chain of whole runs.
  std::vector<std::uint32_t> runStart;
  std::vector<std::uint32_t> next;  // next[r]: the run after r in its chain
  std::vector<ColorLayer> layers;   // drawing order: parents before their children

  // fn(first, length) for each run of the layer, in chain order.
  template <class Fn>
  void forEachRun(const ColorLayer& layer, Fn&& fn) const {
    std::uint32_t r = layer.head, left = layer.count;
    while (left > 0) {
      const std::uint32_t runLength = runStart[r + 1] - runStart[r];
      const std::uint32_t length = runLength < left ? runLength : left;
      fn(runStart[r], length);
      left -= length;
      if (left > 0) r = next[r];
    }
  }
};

// Clusters the picture and merges the clusters into layers. See-through pixels (alpha below the
// threshold) form no layer. Pictures up to 2^31 pixels; an empty picture gives no layers.
ColorLayers buildColorLayers(const RgbaView& image, const TracerSettings& settings);

}  // namespace linewright::engine::trace
