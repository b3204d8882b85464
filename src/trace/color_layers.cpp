#include "src/trace/color_layers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <tuple>
#include <utility>

#include "src/trace/cluster_runs.h"

namespace linewright::engine::trace {
namespace {

// Colour difference reported between a see-through cluster and any coloured one: larger than
// any real difference (3 x 255), so colours prefer coloured neighbours.
constexpr int KEYED_DIFFERENCE = 1000;
constexpr std::uint32_t NONE = 0xffffffffu;
// Owner bit of a run found with its own cluster on all four sides. That holds for good, as
// clusters only ever move whole, so the run is never looked at again for neighbours.
constexpr std::uint32_t INTERIOR = 0x80000000u;

enum class State : std::uint8_t { Active, Merged, Finished };

struct Cluster {
  std::uint32_t head = 0, tail = 0;  // first and last run of its chain
  std::uint32_t count = 0;           // pixels
  std::uint32_t colorCount = 0;  // pixels whose colour is in the sums
  std::uint64_t r = 0, g = 0, b = 0;
  State state = State::Active;
  bool keyed = false;

  Rgb mean() const {
    if (colorCount == 0) return {};
    const std::uint64_t half = colorCount / 2;
    return Rgb{std::uint8_t((r + half) / colorCount), std::uint8_t((g + half) / colorCount),
               std::uint8_t((b + half) / colorCount)};
  }
};

int colorDifference(const Cluster& a, const Cluster& b) {
  if (a.keyed || b.keyed) return a.keyed == b.keyed ? 0 : KEYED_DIFFERENCE;
  const Rgb x = a.mean(), y = b.mean();
  return std::abs(int(x.r) - int(y.r)) + std::abs(int(x.g) - int(y.g)) + std::abs(int(x.b) - int(y.b));
}

// Clusters by ascending area. Areas only grow and a grown cluster is queued again with an area
// above the one being processed, so small areas sit in plain buckets and only the few large
// ones need a heap.
class AreaQueue {
 public:
  void push(std::uint32_t area, std::uint32_t cluster) {
    if (area < SMALL_AREAS) m_buckets[area].push_back(cluster);
    else m_large.push({area, cluster});
  }
  bool pop(std::uint32_t& area, std::uint32_t& cluster) {
    for (; m_area < SMALL_AREAS; ++m_area, m_next = 0) {
      if (m_next < m_buckets[m_area].size()) {
        area = m_area;
        cluster = m_buckets[m_area][m_next++];
        return true;
      }
      std::vector<std::uint32_t>().swap(m_buckets[m_area]);
    }
    if (m_large.empty()) return false;
    std::tie(area, cluster) = m_large.top();
    m_large.pop();
    return true;
  }

 private:
  static constexpr std::uint32_t SMALL_AREAS = 4096;
  using Entry = std::pair<std::uint32_t, std::uint32_t>;
  std::vector<std::vector<std::uint32_t>> m_buckets = std::vector<std::vector<std::uint32_t>>(SMALL_AREAS);
  std::uint32_t m_area = 0;
  std::size_t m_next = 0;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> m_large;
};

class LayerBuilder {
 public:
  LayerBuilder(const RgbaView& image, const TracerSettings& settings)
      : m_width(image.width), m_height(image.height), m_settings(settings) {
    ClusterRuns clusters = findClusterRuns(image, settings.colorPrecision, settings.alphaThreshold);
    m_owner = std::move(clusters.cluster);
    m_out.runStart = std::move(clusters.start);
    m_clusters.resize(clusters.clusterCount);
    m_active = clusters.clusterCount;
    m_stamp.assign(clusters.clusterCount, 0);
    m_out.width = image.width;
    m_out.height = image.height;
    const std::size_t runCount = m_owner.size();
    m_out.next.resize(runCount);
    const std::uint32_t w = std::uint32_t(m_width);
    m_blocksPerRow = (w + BLOCK - 1) / BLOCK;
    m_blockRun.resize(std::size_t(m_blocksPerRow) * std::size_t(m_height));
    for (std::uint32_t y = 0, k = 0; y < std::uint32_t(m_height); ++y) {
      std::uint32_t r = clusters.rowStart[y];
      for (std::uint32_t x = 0; x < w; x += BLOCK, ++k) {
        while (m_out.runStart[r + 1] <= y * w + x) ++r;
        m_blockRun[k] = r;
      }
    }
    for (std::size_t r = 0; r < runCount; ++r) {
      const std::uint32_t first = m_out.runStart[r], length = m_out.runStart[r + 1] - first;
      const std::uint8_t* px = image.data + std::size_t(first / w) * image.bytesPerLine + 4 * std::size_t(first % w);
      Cluster& c = m_clusters[m_owner[r]];
      if (c.count == 0) {
        c.head = std::uint32_t(r);
        c.keyed = px[3] < settings.alphaThreshold;
      } else {
        m_out.next[c.tail] = std::uint32_t(r);
      }
      c.tail = std::uint32_t(r);
      c.count += length;
      if (!c.keyed) {
        addColours(c, px, length);
        c.colorCount += length;
      }
    }
  }

  ColorLayers run() {
    AreaQueue queue;
    for (std::uint32_t i = 0; i < m_clusters.size(); ++i) queue.push(m_clusters[i].count, i);
    std::vector<std::uint32_t> neighbours;
    std::uint32_t area = 0, index = 0;
    while (queue.pop(area, index)) {
      Cluster& c = m_clusters[index];
      if (c.state != State::Active || c.count != area) continue;  // stale entry
      // The last live cluster has no live neighbour; walking all its pixels would only show that.
      const std::uint32_t boundary = m_active > 1 ? collectNeighbours(index, neighbours) : 0;
      if (m_active <= 1 || neighbours.empty()) {
        finish(index);
        continue;
      }
      std::uint32_t best = neighbours.front();
      int bestDiff = colorDifference(c, m_clusters[best]);
      for (std::uint32_t n : neighbours) {
        const int d = colorDifference(c, m_clusters[n]);
        if (d < bestDiff || (d == bestDiff && n < best)) {
          best = n;
          bestDiff = d;
        }
      }
      const std::size_t total = std::size_t(m_width) * std::size_t(m_height);
      const bool sized = c.count > m_settings.speckleArea() && c.count < total;
      if (c.keyed && sized) {
        // A see-through area larger than a speckle stays open: it is kept out of the parent, so
        // no layer paints over it. A smaller one is filled by its neighbour like any speckle.
        c.state = State::Finished;
        --m_active;
        continue;
      }
      const bool deepen = !c.keyed && sized && boundary < c.count && bestDiff > m_settings.layerDifference;
      Cluster& parent = m_clusters[best];
      forEachRunOf(c, [&](std::uint32_t r) { m_owner[r] = best | (m_owner[r] & INTERIOR); });
      m_out.next[parent.tail] = c.head;
      parent.tail = c.tail;
      parent.count += c.count;
      if (deepen) {
        m_out.layers.push_back({c.mean(), c.head, c.count});
        c.state = State::Finished;
      } else {
        parent.r += c.r;
        parent.g += c.g;
        parent.b += c.b;
        parent.colorCount += c.colorCount;
        c.state = State::Merged;
      }
      --m_active;
      queue.push(parent.count, best);
    }
    // Layers were found smallest first, so a parent comes after all of its children.
    std::reverse(m_out.layers.begin(), m_out.layers.end());
    return std::move(m_out);
  }

 private:
  void finish(std::uint32_t index) {
    Cluster& c = m_clusters[index];
    if (!c.keyed) m_out.layers.push_back({c.mean(), c.head, c.count});
    c.state = State::Finished;
    --m_active;
  }

  // fn(r) for each run of cluster c, in chain order.
  template <class Fn>
  void forEachRunOf(const Cluster& c, Fn&& fn) {
    std::uint32_t r = c.head;
    for (std::uint32_t left = c.count;;) {
      fn(r);
      left -= m_out.runStart[r + 1] - m_out.runStart[r];
      if (left == 0) return;
      r = m_out.next[r];
    }
  }

  // Adds the colours of `length` pixels from px; a run of one repeated pixel is summed at once.
  static void addColours(Cluster& c, const std::uint8_t* px, std::uint32_t length) {
    if (length >= 4 && std::memcmp(px, px + 4, 4 * std::size_t(length - 1)) == 0) {
      c.r += std::uint64_t(px[0]) * length;
      c.g += std::uint64_t(px[1]) * length;
      c.b += std::uint64_t(px[2]) * length;
      return;
    }
    for (std::uint32_t k = 0; k < length; ++k, px += 4) {
      c.r += px[0];
      c.g += px[1];
      c.b += px[2];
    }
  }

  // The run of row y holding column x.
  std::uint32_t runAt(std::uint32_t y, std::uint32_t x) const {
    const std::uint32_t pixel = y * std::uint32_t(m_width) + x;
    std::uint32_t r = m_blockRun[std::size_t(y) * m_blocksPerRow + x / BLOCK];
    while (m_out.runStart[r + 1] <= pixel) ++r;
    return r;
  }

  // Fills `out` with the live clusters 4-adjacent to cluster `index`; returns how many of its
  // pixels touch another cluster (open see-through areas included).
  std::uint32_t collectNeighbours(std::uint32_t index, std::vector<std::uint32_t>& out) {
    out.clear();
    ++m_stampValue;
    std::uint32_t boundary = 0;
    const std::uint32_t w = std::uint32_t(m_width), h = std::uint32_t(m_height);
    // True when run q belongs to another cluster, which is noted as a neighbour if live.
    const auto other = [&](std::uint32_t q) {
      const std::uint32_t o = m_owner[q] & ~INTERIOR;
      if (o == index) return false;
      if (m_clusters[o].state == State::Active && m_stamp[o] != m_stampValue) {
        m_stamp[o] = m_stampValue;
        out.push_back(o);
      }
      return true;
    };
    const auto& starts = m_out.runStart;
    forEachRunOf(m_clusters[index], [&](std::uint32_t r) {
      if (m_owner[r] & INTERIOR) return;
      const std::uint32_t y = starts[r] / w, x0 = starts[r] % w, x1 = x0 + (starts[r + 1] - starts[r]);
      // A run's pixels share one owner, so only its two ends can meet another cluster sideways.
      const bool leftOther = x0 > 0 && other(r - 1);
      const bool rightOther = x1 < w && other(r + 1);
      // Above and below, stretch by stretch where neither neighbouring row changes run.
      std::uint32_t above = y > 0 ? runAt(y - 1, x0) : NONE, below = y + 1 < h ? runAt(y + 1, x0) : NONE;
      bool firstCrossed = false, lastCrossed = false;
      std::uint32_t crossedPixels = 0;
      for (std::uint32_t x = x0; x < x1;) {
        std::uint32_t end = x1, aboveEnd = NONE, belowEnd = NONE;
        bool crossed = false;
        if (above != NONE) {
          aboveEnd = starts[above + 1] - (y - 1) * w;
          end = std::min(end, aboveEnd);
          crossed = other(above);
        }
        if (below != NONE) {
          belowEnd = starts[below + 1] - (y + 1) * w;
          end = std::min(end, belowEnd);
          crossed = other(below) || crossed;
        }
        if (crossed) crossedPixels += end - x;
        if (x == x0) firstCrossed = crossed;
        if (end == x1) lastCrossed = crossed;
        if (aboveEnd == end) ++above;
        if (belowEnd == end) ++below;
        x = end;
      }
      boundary += crossedPixels;
      if (leftOther && !firstCrossed) ++boundary;
      if (rightOther && !lastCrossed && !(x1 - x0 == 1 && leftOther)) ++boundary;
      if (!leftOther && !rightOther && crossedPixels == 0) m_owner[r] |= INTERIOR;
    });
    return boundary;
  }

  int m_width, m_height;
  const TracerSettings& m_settings;
  // run -> the live cluster holding it (or the open see-through area), with the INTERIOR bit
  std::vector<std::uint32_t> m_owner;
  // The run holding every BLOCK-th pixel of each row, where looking for the run at a pixel starts.
  static constexpr std::uint32_t BLOCK = 16;
  std::vector<std::uint32_t> m_blockRun;
  std::uint32_t m_blocksPerRow = 0;
  std::vector<Cluster> m_clusters;
  std::vector<std::uint32_t> m_stamp;
  std::uint32_t m_stampValue = 0;
  std::uint32_t m_active = 0;  // clusters still Active
  ColorLayers m_out;
};

}  // namespace

ColorLayers buildColorLayers(const RgbaView& image, const TracerSettings& settings) {
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr) return ColorLayers{};
  return LayerBuilder(image, settings).run();
}

}  // namespace linewright::engine::trace
