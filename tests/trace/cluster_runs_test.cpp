// The clustering scan works a run at a time; here it must give, pixel for pixel, the clusters of
// the joining rules applied one pixel at a time, on many small pictures built to hit every rule:
// near colours that chain only one step, see-through pixels of different colours, lines one
// pixel wide, clusters of one pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/trace/cluster_runs.h"

namespace linewright::engine::trace {
namespace {

// The rules pixel by pixel: two colours agree when every channel's top `bits` bits differ by at
// most one step, see-through pixels (alpha < 128) agree only with each other. A pixel joins the
// one above when it agrees with it and with the one above-left, else the one on the left when it
// agrees with that one and the one above-left; the pixels above and left of it are joined to each
// other when the three agree. Clusters are numbered in the order their first pixel comes.
std::vector<std::uint32_t> referenceClusters(const std::vector<std::uint8_t>& rgba, int w, int h, int bits) {
  const auto agree = [&](int p, int q) {
    const bool clearP = rgba[4 * p + 3] < 128, clearQ = rgba[4 * q + 3] < 128;
    if (clearP || clearQ) return clearP && clearQ;
    for (int ch = 0; ch < 3; ++ch) {
      if (std::abs((rgba[4 * p + ch] >> (8 - bits)) - (rgba[4 * q + ch] >> (8 - bits))) > 1) return false;
    }
    return true;
  };
  std::vector<int> parent;
  const auto find = [&](int i) {
    while (parent[i] != i) i = parent[i];
    return i;
  };
  std::vector<int> label(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int p = y * w + x;
      const bool up = y > 0 && agree(p, p - w), left = x > 0 && agree(p, p - 1);
      const bool corner = x == 0 || y == 0 || agree(p, p - w - 1);
      if (up && left && agree(p - w, p - 1)) {
        const int a = find(label[p - w]), b = find(label[p - 1]);
        parent[std::max(a, b)] = std::min(a, b);
      }
      if (up && corner) {
        label[p] = label[p - w];
      } else if (left && corner) {
        label[p] = label[p - 1];
      } else {
        label[p] = int(parent.size());
        parent.push_back(label[p]);
      }
    }
  }
  std::vector<std::uint32_t> id(parent.size(), ~0u), out(label.size());
  std::uint32_t next = 0;
  for (std::size_t p = 0; p < label.size(); ++p) {
    const int root = find(label[p]);
    if (id[std::size_t(root)] == ~0u) id[std::size_t(root)] = next++;
    out[p] = id[std::size_t(root)];
  }
  return out;
}

// Cluster of every pixel, from the runs; also checks that the runs are well formed.
std::vector<std::uint32_t> expand(const ClusterRuns& runs, int w, int h) {
  const std::size_t total = std::size_t(w) * h;
  std::vector<std::uint32_t> out(total, ~0u);
  EXPECT_EQ(runs.rowStart.size(), std::size_t(h) + 1);
  EXPECT_EQ(runs.start.size(), runs.cluster.size() + 1);
  if (runs.start.size() != runs.cluster.size() + 1) return out;
  EXPECT_EQ(runs.start.back(), total);
  for (int y = 0; y < h && runs.rowStart.size() == std::size_t(h) + 1; ++y) {
    EXPECT_EQ(runs.start[runs.rowStart[std::size_t(y)]], std::uint32_t(y * w)) << "row " << y;
  }
  for (std::size_t r = 0; r < runs.cluster.size(); ++r) {
    EXPECT_LT(runs.start[r], runs.start[r + 1]);
    const bool rowStarts = runs.start[r] % std::size_t(w) == 0;
    if (r > 0 && !rowStarts) EXPECT_NE(runs.cluster[r], runs.cluster[r - 1]) << "runs are maximal";
    for (std::size_t p = runs.start[r]; p < runs.start[r + 1] && p < total; ++p) out[p] = runs.cluster[r];
  }
  return out;
}

struct Picture {
  int w, h;
  std::vector<std::uint8_t> rgba;
};

// Blocks and lines from a palette with near colours (one and two 4-bit steps apart in red, one
// in green) and see-through pixels of two colours; each pixel's low bits vary.
Picture randomPicture(std::uint32_t& seed) {
  const auto random = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const std::uint8_t palette[][4] = {{100, 100, 100, 255}, {116, 100, 100, 255}, {132, 100, 100, 255},
                                     {116, 116, 100, 255}, {0, 0, 0, 255},       {240, 240, 240, 255},
                                     {20, 200, 20, 0},     {200, 20, 20, 127}};
  Picture pic{1 + int(random(24)), 1 + int(random(24)), {}};
  pic.rgba.resize(std::size_t(pic.w) * pic.h * 4);
  const std::uint32_t colours = 2 + random(7);
  const auto paint = [&](int x, int y, const std::uint8_t* c) {
    std::uint8_t* px = &pic.rgba[(std::size_t(y) * pic.w + x) * 4];
    for (int ch = 0; ch < 4; ++ch) px[ch] = c[ch];
    if (c[3] == 255 && random(3) == 0) px[random(3)] |= std::uint8_t(random(16));  // same code, other bytes
  };
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) paint(x, y, palette[random(colours) == 0 ? 1 : 0]);
  const int shapes = int(random(12));
  for (int i = 0; i < shapes; ++i) {
    const std::uint8_t* c = palette[random(colours)];
    const int x0 = int(random(std::uint32_t(pic.w))), y0 = int(random(std::uint32_t(pic.h)));
    const int x1 = std::min(pic.w, x0 + 1 + int(random(10)));
    const int y1 = std::min(pic.h, y0 + 1 + int(random(random(2) ? 2 : 10)));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) paint(x, y, c);
  }
  const int dots = int(random(std::uint32_t(pic.w * pic.h / 3 + 1)));
  for (int i = 0; i < dots; ++i) {
    const int x = int(random(std::uint32_t(pic.w))), y = int(random(std::uint32_t(pic.h)));
    paint(x, y, palette[random(colours)]);
  }
  return pic;
}

TEST(ClusterRuns, MatchTheRulesAppliedPixelByPixel) {
  std::uint32_t seed = 2024;
  for (int n = 0; n < 4000; ++n) {
    const Picture pic = randomPicture(seed);
    const int bits = n % 5 == 0 ? 3 : 4;
    const RgbaView view{pic.w, pic.h, pic.rgba.data(), std::size_t(pic.w) * 4};
    const ClusterRuns runs = findClusterRuns(view, bits, 128);
    const std::vector<std::uint32_t> expected = referenceClusters(pic.rgba, pic.w, pic.h, bits);
    const std::vector<std::uint32_t> got = expand(runs, pic.w, pic.h);
    ASSERT_EQ(got, expected) << "picture " << n << ": " << pic.w << "x" << pic.h;
    ASSERT_EQ(runs.clusterCount, *std::max_element(expected.begin(), expected.end()) + 1) << "picture " << n;
  }
}

TEST(ClusterRuns, RowsLongerThanAnyRunCounterAndPaddedLines) {
  // A 70000-pixel row of one colour is one run; lines padded past their pixels are read by the
  // line length, not the width.
  std::vector<std::uint8_t> row(70000 * 4, 255);
  const ClusterRuns wide = findClusterRuns(RgbaView{70000, 1, row.data(), row.size()}, 4, 128);
  EXPECT_EQ(wide.start, (std::vector<std::uint32_t>{0, 70000}));
  EXPECT_EQ(wide.clusterCount, 1u);

  std::vector<std::uint8_t> padded(3 * 16, 0);  // 3 rows of 2 pixels, 16 bytes per line
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* px = &padded[std::size_t(y) * 16 + std::size_t(x) * 4];
      px[0] = x == 0 ? 0 : 255;
      px[3] = 255;
    }
  }
  const ClusterRuns columns = findClusterRuns(RgbaView{2, 3, padded.data(), 16}, 4, 128);
  EXPECT_EQ(columns.clusterCount, 4u);
  EXPECT_EQ(columns.start, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
  // The left column chains down; the right one, one pixel wide, disagrees with every pixel
  // above-left of it and so never joins: a cluster per pixel.
  EXPECT_EQ(columns.cluster, (std::vector<std::uint32_t>{0, 1, 0, 2, 0, 3}));
}

}  // namespace
}  // namespace linewright::engine::trace
