#include "src/trace/color_layers.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <tuple>
#include <utility>

namespace linewright::engine::trace {
namespace {

// A pixel's colour with the low bits dropped, packed as 0x00RRGGBB; see-through pixels get
// the KEYED bit, which no colour has, so they only ever match each other.
constexpr std::uint32_t KEYED = 0x80000000u;
// Colour difference reported between a see-through cluster and any coloured one: larger than
// any real difference (3 × 255), so colours prefer coloured neighbours.
constexpr int KEYED_DIFFERENCE = 1000;

std::uint32_t quantize(const std::uint8_t* px, int shift, int alphaThreshold) {
  if (px[3] < alphaThreshold) return KEYED;
  return (std::uint32_t(px[0] >> shift) << 16) | (std::uint32_t(px[1] >> shift) << 8) | std::uint32_t(px[2] >> shift);
}

[[gnu::noinline]] bool nearCode(std::uint32_t a, std::uint32_t b) {
  if ((a | b) & KEYED) return false;
  const auto near = [](std::uint32_t u, std::uint32_t v) { return std::abs(int(u & 0xff) - int(v & 0xff)) <= 1; };
  return near(a >> 16, b >> 16) && near(a >> 8, b >> 8) && near(a, b);
}

// Equal codes, the common case inside any flat area, are decided inline.
inline bool sameCode(std::uint32_t a, std::uint32_t b) { return a == b || nearCode(a, b); }

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t i) {
  while (parent[i] != i) {
    parent[i] = parent[parent[i]];
    i = parent[i];
  }
  return i;
}

enum class State : std::uint8_t { Active, Merged, Finished };

struct Cluster {
  std::uint32_t head = 0, tail = 0, count = 0;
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

// Raster-scan clustering: 4-connected pieces of "same" colour. Returns each pixel's cluster id,
// ids numbered in the order their first pixel appears.
std::vector<std::uint32_t> labelClusters(const RgbaView& image, int shift, int alphaThreshold, std::uint32_t& clusterCount) {
  const std::size_t w = std::size_t(image.width), h = std::size_t(image.height);
  std::vector<std::uint32_t> label(w * h);
  std::vector<std::uint32_t> parent;
  std::vector<std::uint32_t> above(w), current(w);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = image.data + y * image.bytesPerLine;
    for (std::size_t x = 0; x < w; ++x) current[x] = quantize(row + 4 * x, shift, alphaThreshold);
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t p = y * w + x;
      const std::uint32_t code = current[x];
      const bool sameUp = y > 0 && sameCode(code, above[x]);
      const bool sameLeft = x > 0 && sameCode(code, current[x - 1]);
      // Inside a flat area both neighbours already carry one label: nothing to join. After a
      // join the pixel takes the joined set's root, which any member could stand for, so the
      // pixels below and beside it find one label again and need no join of their own.
      std::uint32_t joined = 0xffffffffu;
      if (sameUp && sameLeft && label[p - w] != label[p - 1] && sameCode(above[x], current[x - 1])) {
        const std::uint32_t a = findRoot(parent, label[p - w]);
        const std::uint32_t b = findRoot(parent, label[p - 1]);
        joined = std::min(a, b);
        if (a != b) parent[std::max(a, b)] = joined;
      }
      // Joining needs the up-left pixel to agree as well (where there is one): a line one pixel
      // wide, such as an anti-aliased edge, then cannot chain two different colours together.
      const bool sameCorner = x == 0 || y == 0 || sameCode(code, above[x - 1]);
      if (sameUp && sameCorner) {
        label[p] = joined != 0xffffffffu ? joined : label[p - w];
      } else if (sameLeft && sameCorner) {
        label[p] = joined != 0xffffffffu ? joined : label[p - 1];
      } else {
        label[p] = std::uint32_t(parent.size());
        parent.push_back(label[p]);
      }
    }
    std::swap(above, current);
  }
  constexpr std::uint32_t UNSET = 0xffffffffu;
  std::vector<std::uint32_t> id(parent.size(), UNSET);
  clusterCount = 0;
  std::uint32_t lastRaw = UNSET, lastId = 0;
  for (auto& l : label) {
    if (l != lastRaw) {  // runs of one label are the rule
      lastRaw = l;
      const std::uint32_t root = findRoot(parent, l);
      if (id[root] == UNSET) id[root] = clusterCount++;
      lastId = id[root];
    }
    l = lastId;
  }
  return label;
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
    const int shift = 8 - std::clamp(settings.colorPrecision, 1, 8);
    std::uint32_t count = 0;
    m_owner = labelClusters(image, shift, settings.alphaThreshold, count);
    m_clusters.resize(count);
    m_active = count;
    m_stamp.assign(count, 0);
    m_out.width = image.width;
    m_out.height = image.height;
    m_out.next.resize(m_owner.size());
    m_out.span.resize(m_owner.size());
    const std::uint32_t w = std::uint32_t(m_width);
    for (std::uint32_t y = 0; y < std::uint32_t(m_height); ++y) {
      const std::uint8_t* row = image.data + std::size_t(y) * image.bytesPerLine;
      for (std::uint32_t x = 0; x < w;) {
        // One run: the pixels of one cluster next to each other in this row.
        const std::uint32_t first = y * w + x, id = m_owner[first];
        std::uint32_t end = x + 1;
        while (end < w && m_owner[y * w + end] == id) ++end;
        const std::uint32_t last = y * w + end - 1;
        Cluster& c = m_clusters[id];
        if (c.count == 0) {
          c.head = first;
          c.keyed = row[4 * x + 3] < settings.alphaThreshold;
        } else {
          m_out.next[c.tail] = first;
        }
        for (std::uint32_t p = first; p < last; ++p) m_out.next[p] = p + 1;
        for (std::uint32_t p = first; p <= last; ++p) m_out.span[p] = std::uint16_t(std::min(last - p + 1, 0xFFFFu));
        c.tail = last;
        c.count += last - first + 1;
        if (!c.keyed) {
          for (std::uint32_t k = x; k < end; ++k) {
            c.r += row[4 * k];
            c.g += row[4 * k + 1];
            c.b += row[4 * k + 2];
          }
          c.colorCount += last - first + 1;
        }
        x = end;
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
      m_out.forEachRun(ColorLayer{{}, c.head, c.count}, [&](std::uint32_t first, std::uint32_t length) {
        std::fill_n(m_owner.begin() + first, length, best);
      });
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

  // Fills `out` with the live clusters 4-adjacent to cluster `index`; returns how many of its
  // pixels touch another cluster (open see-through areas included).
  std::uint32_t collectNeighbours(std::uint32_t index, std::vector<std::uint32_t>& out) {
    out.clear();
    ++m_stampValue;
    std::uint32_t boundary = 0;
    const Cluster& c = m_clusters[index];
    const std::uint32_t w = std::uint32_t(m_width), h = std::uint32_t(m_height);
    // A run's pixels share one owner, so only its two ends can meet another cluster sideways.
    m_out.forEachRun(ColorLayer{{}, c.head, c.count}, [&](std::uint32_t first, std::uint32_t length) {
      const std::uint32_t x0 = first % w, y = first / w;
      for (std::uint32_t k = 0; k < length; ++k) {
        const std::uint32_t p = first + k, x = x0 + k;
        bool edge = false;
        const auto look = [&](std::uint32_t q) {
          const std::uint32_t o = m_owner[q];
          if (o == index) return;
          edge = true;
          if (m_clusters[o].state != State::Active || m_stamp[o] == m_stampValue) return;
          m_stamp[o] = m_stampValue;
          out.push_back(o);
        };
        if (y > 0) look(p - w);
        if (k == 0 && x > 0) look(p - 1);
        if (k + 1 == length && x + 1 < w) look(p + 1);
        if (y + 1 < h) look(p + w);
        boundary += edge ? 1 : 0;
      }
    });
    return boundary;
  }

  int m_width, m_height;
  const TracerSettings& m_settings;
  std::vector<std::uint32_t> m_owner;  // pixel -> the live cluster holding it (or the open see-through area)
  std::vector<Cluster> m_clusters;
  std::vector<std::uint32_t> m_stamp;
  std::uint32_t m_stampValue = 0;
  std::uint32_t m_active = 0;  // clusters still Active
  ColorLayers m_out;
};

}  // namespace

bool sameQuantizedColor(Rgb a, Rgb b, int precision) {
  const int shift = 8 - std::clamp(precision, 1, 8);
  const std::uint8_t pa[4] = {a.r, a.g, a.b, 255}, pb[4] = {b.r, b.g, b.b, 255};
  return sameCode(quantize(pa, shift, 0), quantize(pb, shift, 0));
}

ColorLayers buildColorLayers(const RgbaView& image, const TracerSettings& settings) {
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr) return ColorLayers{};
  return LayerBuilder(image, settings).run();
}

}  // namespace linewright::engine::trace
