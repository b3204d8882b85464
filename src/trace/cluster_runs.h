#pragma once
// Colour clusters found in one raster scan, a run of equal colour codes at a time: the pieces of
// "same" colour (4-connected, joined only where the 2 x 2 block agrees) as runs within rows.

#include <cstdint>
#include <vector>

#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// The picture split into runs: maximal stretches of one cluster within a row, in raster order.
// Runs tile the picture: run i covers pixels [start[i], start[i + 1]).
struct ClusterRuns {
  std::vector<std::uint32_t> start;     // first pixel (y * width + x) of each run, then width * height
  std::vector<std::uint32_t> rowStart;  // rowStart[y]: the first run of row y; height + 1 entries
  std::vector<std::uint32_t> cluster;  // cluster of each run, numbered in the order clusters first appear
  std::uint32_t clusterCount = 0;
};

// Clusters `image` (see-through pixels, alpha below `alphaThreshold`, only ever join each other).
// `precision`: significant bits per channel, 1..8. Pictures up to 2^31 pixels; empty runs for an
// empty picture.
ClusterRuns findClusterRuns(const RgbaView& image, int precision, int alphaThreshold);

}  // namespace linewright::engine::trace
