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
  // A layer of every pixel (the background of any opaque picture) has one outline, the
  // picture's edge: no pixel needs marking or looking at to find it.
  const bool whole = std::size_t(layer.count) == std::size_t(w) * std::size_t(h);
  if (!whole) {
    layers.forEachRun(layer, [&](std::uint32_t first, std::uint32_t length) {
      std::fill_n(member.begin() + first, length, stamp);
    });
  }
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h &&
           (whole || (member[std::size_t(y) * std::size_t(w) + std::size_t(x)] & ~WALKED) == stamp);
  };

  std::vector<Outline> outlines;
  int x0 = 0, y0 = 0;
  const auto walkFrom = [&]() {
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
  };
  if (whole) {
    // Its walk starts where the scan below would: at the first pixel of the top row in chain order.
    std::uint32_t p = layer.head, left = layer.count;
    while (p >= std::uint32_t(w)) {
      const std::uint32_t length = std::min<std::uint32_t>(layers.span[p], left);
      left -= length;
      p = layers.next[p + length - 1];
    }
    x0 = int(p);
    y0 = 0;
    walkFrom();
    return outlines;
  }
  // Pixels in chain order, a run at a time; a walk starts at each top edge not yet walked.
  layers.forEachRun(layer, [&](std::uint32_t first, std::uint32_t length) {
    const int runX = int(first % std::uint32_t(w));
    y0 = int(first / std::uint32_t(w));
    for (std::uint32_t k = 0; k < length; ++k) {
      const std::uint32_t p = first + k;
      if ((member[p] & WALKED) || (y0 > 0 && (member[p - std::uint32_t(w)] & ~WALKED) == stamp)) continue;
      x0 = runX + int(k);
      walkFrom();
    }
  });
  return outlines;
}

}  // namespace linewright::engine::trace
