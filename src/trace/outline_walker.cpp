#include "src/trace/outline_walker.h"

#include <algorithm>

namespace linewright::engine::trace {
namespace {

// Right, down, left, up on screen; turning right is the next index.
constexpr int DX[4] = {1, 0, -1, 0};
constexpr int DY[4] = {0, 1, 0, -1};
constexpr std::uint32_t WALKED = 0x80000000u;

}  // namespace

OutlineScratch::OutlineScratch(const ColorLayers& layers)
    : m_member(std::size_t(layers.width) * std::size_t(layers.height), 0) {}

long long doubledSignedArea(const std::vector<PointI>& points) {
  long long sum = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointI& a = points[i];
    const PointI& b = points[(i + 1) % points.size()];
    sum += (long long)a.x * b.y - (long long)b.x * a.y;
  }
  return sum;
}

std::vector<Outline> outlineLayer(const ColorLayers& layers, const ColorLayer& layer, OutlineScratch& scratch) {
  const int w = layers.width, h = layers.height;
  const std::uint32_t stamp = ++scratch.m_stamp;
  auto& member = scratch.m_member;
  layers.forEachPixel(layer, [&](std::uint32_t p) { member[p] = stamp; });
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && (member[std::size_t(y) * std::size_t(w) + std::size_t(x)] & ~WALKED) == stamp;
  };

  std::vector<Outline> outlines;
  layers.forEachPixel(layer, [&](std::uint32_t p) {
    const int x0 = int(p % std::uint32_t(w)), y0 = int(p / std::uint32_t(w));
    if ((member[p] & WALKED) || inside(x0, y0 - 1)) return;
    // The top edge of a pixel whose upper neighbour is outside the layer: walk the loop it is on.
    Outline outline;
    int x = x0, y = y0, d = 0;
    const std::size_t limit = 4 * layer.count + 4;
    for (std::size_t step = 0; step < limit; ++step) {
      if (d == 0) member[std::size_t(y) * std::size_t(w) + std::size_t(x)] |= WALKED;
      x += DX[d];
      y += DY[d];
      const int r = (d + 1) & 3, l = (d + 3) & 3;
      // The two pixels ahead of vertex (x, y): a pixel's corner offsets map to its index by
      // taking one less on each negative axis.
      const auto ahead = [&](int side) {
        const int ox = DX[d] + DX[side], oy = DY[d] + DY[side];
        return inside(x + (ox < 0 ? -1 : 0), y + (oy < 0 ? -1 : 0));
      };
      // Turning right first keeps diagonal contacts apart: pieces are 4-connected.
      int nd;
      if (!ahead(r)) nd = r;
      else if (!ahead(l)) nd = d;
      else nd = l;
      if (nd != d) outline.points.push_back({x, y});
      d = nd;
      if (x == x0 && y == y0 && d == 0) break;
    }
    if (!outline.points.empty() && outline.points.back() == PointI{x0, y0}) {
      std::rotate(outline.points.rbegin(), outline.points.rbegin() + 1, outline.points.rend());
    }
    outline.hole = doubledSignedArea(outline.points) < 0;
    outlines.push_back(std::move(outline));
  });
  return outlines;
}

}  // namespace linewright::engine::trace
