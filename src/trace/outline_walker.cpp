#include "src/trace/outline_walker.h"

#include <algorithm>
#include <bit>

namespace linewright::engine::trace {
namespace {

// Right, down, left, up on screen; turning right is the next index.
constexpr int DX[4] = {1, 0, -1, 0};
constexpr int DY[4] = {0, 1, 0, -1};

bool testBit(const std::vector<std::uint64_t>& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }

void setBit(std::vector<std::uint64_t>& bits, std::size_t i) { bits[i / 64] |= std::uint64_t(1) << (i % 64); }

// fn(word, mask) for the words holding bits [first, first + length), with the mask of those bits.
template <class Fn>
inline void forEachWordOf(std::size_t first, std::size_t length, Fn&& fn) {
  if (first % 64 + length < 64) {  // within one word, the common case
    fn(first / 64, ((std::uint64_t(1) << length) - 1) << (first % 64));
    return;
  }
  for (std::size_t i = first, end = first + length; i < end;) {
    const std::size_t bit = i % 64, n = std::min<std::size_t>(64 - bit, end - i);
    fn(i / 64, (n == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << n) - 1)) << bit);
    i += n;
  }
}

// The 64 bits from bit i on, bit i lowest (the vector holds one word beyond the last bit).
std::uint64_t bitsFrom(const std::vector<std::uint64_t>& bits, std::size_t i) {
  const std::size_t word = i / 64, bit = i % 64;
  return bit == 0 ? bits[word] : (bits[word] >> bit) | (bits[word + 1] << (64 - bit));
}

}  // namespace

OutlineScratch::OutlineScratch(const ColorLayers& layers)
    : m_member((std::size_t(layers.width) * std::size_t(layers.height) + 63) / 64 + 1, 0),
      m_walked(m_member.size(), 0) {}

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
  auto& member = scratch.m_member;
  auto& walked = scratch.m_walked;
  // A layer of every pixel (the background of any opaque picture) has one outline, the
  // picture's edge: no pixel needs marking or looking at to find it.
  const bool whole = std::size_t(layer.count) == std::size_t(w) * std::size_t(h);
  if (!whole) {
    layers.forEachRun(layer, [&](std::uint32_t first, std::uint32_t length) {
      forEachWordOf(first, length, [&](std::size_t word, std::uint64_t mask) { member[word] |= mask; });
    });
  }
  const auto inside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h &&
           (whole || testBit(member, std::size_t(y) * std::size_t(w) + std::size_t(x)));
  };

  std::vector<Outline> outlines;
  int x0 = 0, y0 = 0;
  const auto walkFrom = [&]() {
    // The top edge of a pixel whose upper neighbour is outside the layer: walk the loop it is on.
    Outline outline;
    int x = x0, y = y0, d = 0;
    const std::size_t limit = 4 * layer.count + 4;
    for (std::size_t step = 0; step < limit; ++step) {
      if (d == 0) setBit(walked, std::size_t(y) * std::size_t(w) + std::size_t(x));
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
    // Its walk starts where the scan below would: at the first run of the top row in chain order.
    std::uint32_t r = layer.head;
    while (layers.runStart[r] >= std::uint32_t(w)) r = layers.next[r];
    x0 = int(layers.runStart[r]);
    y0 = 0;
    walkFrom();
    // Only edges of the top row were walked.
    forEachWordOf(0, std::size_t(w), [&](std::size_t word, std::uint64_t mask) { walked[word] &= ~mask; });
    return outlines;
  }
  // Runs in chain order; a walk starts at each top edge not yet walked (whose pixel above is
  // outside the layer), looked for 64 pixels at a time.
  layers.forEachRun(layer, [&](std::uint32_t first, std::uint32_t length) {
    const std::uint32_t runX = first % std::uint32_t(w);
    y0 = int(first / std::uint32_t(w));
    const std::size_t end = std::size_t(first) + length;
    for (std::size_t q = first; q < end;) {
      const std::size_t n = std::min<std::size_t>(64, end - q);
      std::uint64_t open = ~bitsFrom(walked, q);
      if (y0 > 0) open &= ~bitsFrom(member, q - std::size_t(w));
      if (n < 64) open &= (std::uint64_t(1) << n) - 1;
      if (open == 0) {
        q += n;
        continue;
      }
      q += std::size_t(std::countr_zero(open));
      x0 = int(runX + std::uint32_t(q - first));
      walkFrom();
      ++q;
    }
  });
  layers.forEachRun(layer, [&](std::uint32_t first, std::uint32_t length) {
    forEachWordOf(first, length, [&](std::size_t word, std::uint64_t mask) {
      member[word] &= ~mask;
      walked[word] &= ~mask;
    });
  });
  return outlines;
}

}  // namespace linewright::engine::trace
