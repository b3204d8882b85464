#pragma once
// Walks the pixel-edge outlines of one colour layer.

#include <cstdint>
#include <vector>

#include "src/trace/color_layers.h"
#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// One closed outline on pixel corners, a vertex wherever the direction changes. The layer's
// pixels always lie to the right of the walk, so outer outlines turn clockwise on screen
// (y down) and the outlines of holes turn the other way.
struct Outline {
  std::vector<PointI> points;  // >= 4 vertices, not repeated at the end
  bool hole = false;
};

// Reusable per-picture working memory for outlineLayer, so tracing many layers allocates once.
class OutlineScratch {
 public:
  explicit OutlineScratch(const ColorLayers& layers);

 private:
  friend std::vector<Outline> outlineLayer(const ColorLayers&, const ColorLayer&, OutlineScratch&);
  // One bit per pixel, row after row: in the layer being outlined, and whose top edge has been
  // walked. Both are cleared again over the layer's runs once it is outlined.
  std::vector<std::uint64_t> m_member, m_walked;
};

// Every outline of `layer`: the outer boundary of each 4-connected piece and of each hole.
// Diagonal contacts do not join pieces. Order: by the first pixel of each outline in the layer chain.
std::vector<Outline> outlineLayer(const ColorLayers& layers, const ColorLayer& layer, OutlineScratch& scratch);

// Twice the signed area of a closed polygon, positive for clockwise on screen (y down).
long long doubledSignedArea(const std::vector<PointI>& points);

}  // namespace linewright::engine::trace
