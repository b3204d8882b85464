#include "src/trace/cluster_runs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace linewright::engine::trace {
namespace {

// A pixel's colour with the low bits dropped, packed as 0x00RRGGBB; see-through pixels get
// the KEYED bit, which no colour has, so they only ever match each other.
constexpr std::uint32_t KEYED = 0x80000000u;
constexpr std::uint32_t NONE = 0xffffffffu;

std::uint32_t quantize(const std::uint8_t* px, int shift, int alphaThreshold) {
  if (px[3] < alphaThreshold) return KEYED;
  return (std::uint32_t(px[0] >> shift) << 16) | (std::uint32_t(px[1] >> shift) << 8) | std::uint32_t(px[2] >> shift);
}

[[gnu::noinline]] bool nearCode(std::uint32_t a, std::uint32_t b) {
  if ((a | b) & KEYED) return false;
  const auto near = [](std::uint32_t u, std::uint32_t v) { return std::abs(int(u & 0xff) - int(v & 0xff)) <= 1; };
  return near(a >> 16, b >> 16) && near(a >> 8, b >> 8) && near(a, b);
}

// Two codes count as one colour when every channel differs by at most one step.
inline bool sameCode(std::uint32_t a, std::uint32_t b) { return a == b || nearCode(a, b); }

std::uint32_t loadPixel(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How many pixels from x on (x < w) hold exactly the bytes of pixel x. Flat areas are the rule in
// a logo, so they are compared eight pixels at a time where the processor can, else two.
std::uint32_t sameBytesRun(const std::uint8_t* row, std::uint32_t x, std::uint32_t w) {
  const std::uint32_t pixel = loadPixel(row + 4 * std::size_t(x));
  std::uint32_t i = x + 1;
#if defined(__SSE2__)
  const __m128i four = _mm_set1_epi32(int(pixel));
  for (; w - i >= 8; i += 8) {
    const auto* at = reinterpret_cast<const __m128i*>(row + 4 * std::size_t(i));
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(at), four),
                                       _mm_cmpeq_epi32(_mm_loadu_si128(at + 1), four));
    if (_mm_movemask_epi8(same) != 0xFFFF) break;
  }
#endif
  const std::uint64_t pair = std::uint64_t(pixel) | (std::uint64_t(pixel) << 32);
  for (; w - i >= 2; i += 2) {
    std::uint64_t two;
    std::memcpy(&two, row + 4 * std::size_t(i), sizeof two);
    if (two != pair) break;
  }
  while (i < w && loadPixel(row + 4 * std::size_t(i)) == pixel) ++i;
  return i - x;
}

// One row as runs of equal colour code.
struct CodeRuns {
  std::vector<std::uint32_t> start, code;
};

void scanRow(const std::uint8_t* row, std::uint32_t w, int shift, int alphaThreshold, CodeRuns& out) {
  out.start.clear();
  out.code.clear();
  for (std::uint32_t x = 0; x < w;) {
    const std::uint32_t code = quantize(row + 4 * std::size_t(x), shift, alphaThreshold);
    if (out.code.empty() || out.code.back() != code) {
      out.start.push_back(x);
      out.code.push_back(code);
    }
    x += sameBytesRun(row, x, w);
  }
}

// A stretch of one row, from x0 to the next item: joined to `node`, or (PENDING) pixels that
// nothing in their own row joins, which only the row below can still join, pixel by pixel.
struct Item {
  std::uint32_t x0;
  std::uint32_t node;
};
constexpr std::uint32_t PENDING = NONE;

// The raster scan, pixel by pixel, joins pixel p to the one above when p agrees with it and with
// the one above-left; else to the one on the left when p agrees with it and with the one
// above-left; and joins the pixels above and left of p to each other when all three agree. Along
// a stretch where neither row changes colour code these rules repeat, so they are applied once
// per stretch: only a stretch's first pixel looks at its left and above-left neighbours.
class RunLabeller {
 public:
  RunLabeller(const RgbaView& image, int shift, int alphaThreshold)
      : m_image(image), m_w(std::uint32_t(image.width)), m_h(std::uint32_t(image.height)), m_shift(shift),
        m_alphaThreshold(alphaThreshold) {}

  ClusterRuns run() {
    for (std::uint32_t y = 0; y < m_h; ++y) {
      scanRow(m_image.data + std::size_t(y) * m_image.bytesPerLine, m_w, m_shift, m_alphaThreshold, m_currentCodes);
      m_current.clear();
      if (y == 0) firstRow();
      else nextRow(y);
      std::swap(m_above, m_current);
      std::swap(m_aboveCodes, m_currentCodes);
    }
    startAbove(m_h);  // the last row: nothing below joins its pending pixels
    emitTo(m_w);
    return numbered();
  }

 private:
  std::uint32_t newNode() {
    m_parent.push_back(std::uint32_t(m_parent.size()));
    return m_parent.back();
  }
  std::uint32_t find(std::uint32_t i) {
    while (m_parent[i] != i) {
      m_parent[i] = m_parent[m_parent[i]];
      i = m_parent[i];
    }
    return i;
  }
  void unite(std::uint32_t a, std::uint32_t b) {
    a = find(a);
    b = find(b);
    if (a != b) m_parent[std::max(a, b)] = std::min(a, b);
  }

  void firstRow() {
    const auto& codes = m_currentCodes.code;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const std::uint32_t node = newNode();
      if (i > 0 && sameCode(codes[i], codes[i - 1])) unite(node, m_current.back().node);
      m_current.push_back({m_currentCodes.start[i], node});
    }
  }

  // Row y against row y - 1: stretches where neither row's code changes.
  void nextRow(std::uint32_t y) {
    startAbove(y);
    const auto &cs = m_currentCodes.start, &cc = m_currentCodes.code;
    const auto &as = m_aboveCodes.start, &ac = m_aboveCodes.code;
    std::size_t i = 0, j = 0;
    std::uint32_t x = 0, left = 0, aboveLeft = 0;
    while (x < m_w) {
      const std::uint32_t currentEnd = i + 1 < cs.size() ? cs[i + 1] : m_w;
      const std::uint32_t aboveEnd = j + 1 < as.size() ? as[j + 1] : m_w;
      const std::uint32_t end = std::min(currentEnd, aboveEnd);
      stretch(x, end, cc[i], ac[j], left, aboveLeft);
      left = cc[i];
      aboveLeft = ac[j];
      x = end;
      if (currentEnd == end) ++i;
      if (aboveEnd == end) ++j;
    }
    emitTo(m_w);
  }

  // Pixels [x, end) of the current row, of code c under code a; `left` and `aboveLeft` are the
  // codes at x - 1 when x > 0.
  void stretch(std::uint32_t x, std::uint32_t end, std::uint32_t c, std::uint32_t a, std::uint32_t left,
               std::uint32_t aboveLeft) {
    const bool up = sameCode(c, a);
    bool toUp = up, toLeft = false, upToLeft = false;
    if (x > 0) {
      const bool sameLeft = sameCode(c, left), corner = sameCode(c, aboveLeft);
      toUp = up && corner;
      toLeft = sameLeft && corner && !toUp;
      upToLeft = up && sameLeft && sameCode(a, left);
    }
    const std::uint32_t leftNode = toLeft || upToLeft ? nodeOfLastPixel(x - 1) : NONE;
    const std::uint32_t node = newNode();
    m_current.push_back({x, node});
    if (toLeft) unite(node, leftNode);
    if (!up) {
      // Past the first pixel each one disagrees with the pixel above and above-left: none joins
      // anything in this row.
      if (end - x >= 2) m_current.push_back({x + 1, PENDING});
      return;
    }
    // Past the first pixel each one joins the pixel above, and that pixel the one left of it:
    // the whole stretch is one piece, joined to every pixel above it but the first.
    if (toUp) {
      if (upToLeft) unite(node, leftNode);
      attachAbove(x, end, node);
    } else {
      if (upToLeft) attachAbove(x, x + 1, leftNode);
      if (end - x >= 2) attachAbove(x + 1, end, node);
    }
  }

  // The node of pixel x of the current row, the last one so far; a pending pixel gets its own.
  std::uint32_t nodeOfLastPixel(std::uint32_t x) {
    Item& last = m_current.back();
    if (last.node != PENDING) return last.node;
    const std::uint32_t node = newNode();
    if (last.x0 == x) last.node = node;
    else m_current.push_back({x, node});
    return node;
  }

  // The row above is written out as pieces while the current row joins it, left to right.
  void startAbove(std::uint32_t y) {
    m_aboveBase = (y - 1) * m_w;
    m_emitItem = m_findItem = 0;
    m_done = 0;
  }
  std::uint32_t aboveItemEnd(std::size_t k) const { return k + 1 < m_above.size() ? m_above[k + 1].x0 : m_w; }

  // Pixels [x0, x1) of the row above join `node`; calls come left to right without overlap.
  void attachAbove(std::uint32_t x0, std::uint32_t x1, std::uint32_t node) {
    while (aboveItemEnd(m_findItem) <= x0) ++m_findItem;
    for (std::size_t k = m_findItem; k < m_above.size() && m_above[k].x0 < x1; ++k) {
      const Item item = m_above[k];
      const std::uint32_t itemEnd = aboveItemEnd(k);
      if (item.node != PENDING) {
        unite(item.node, node);
        emitTo(std::min(itemEnd, x1));
        continue;
      }
      const std::uint32_t lo = std::max(x0, item.x0), hi = std::min(x1, itemEnd);
      emitTo(lo);
      emit(lo, node);
      m_done = hi;
      m_emitItem = hi == itemEnd ? k + 1 : k;
    }
  }

  // Writes out the row above up to x: joined stretches whole, pending pixels that nothing joined
  // as clusters of one pixel each.
  void emitTo(std::uint32_t x) {
    while (m_done < x) {
      const Item& item = m_above[m_emitItem];
      const std::uint32_t itemEnd = aboveItemEnd(m_emitItem);
      if (item.node != PENDING) {
        emit(m_done, item.node);
        m_done = itemEnd;
        ++m_emitItem;
        continue;
      }
      const std::uint32_t stop = std::min(itemEnd, x);
      for (; m_done < stop; ++m_done) emit(m_done, newNode());
      if (m_done == itemEnd) ++m_emitItem;
    }
  }

  void emit(std::uint32_t x, std::uint32_t node) {
    if (x > 0 && m_pieceNode.back() == node) return;  // continues the piece on its left
    m_pieceFirst.push_back(m_aboveBase + x);
    m_pieceNode.push_back(node);
  }

  // Pieces of one cluster next to each other become one run; clusters are numbered in the order
  // their first pixel comes in the raster.
  ClusterRuns numbered() {
    ClusterRuns out;
    // First each piece's node becomes its cluster number, counting the runs; the nodes go.
    {
      std::vector<std::uint32_t> id(m_parent.size(), NONE);
      std::size_t runs = 0;
      std::uint32_t rowFirst = 0;
      for (std::size_t k = 0; k < m_pieceFirst.size(); ++k) {
        const std::uint32_t root = find(m_pieceNode[k]);
        if (id[root] == NONE) id[root] = out.clusterCount++;
        m_pieceNode[k] = id[root];
        if (m_pieceFirst[k] == rowFirst) rowFirst += m_w;
        else if (m_pieceNode[k] == m_pieceNode[k - 1]) continue;
        ++runs;
      }
      std::vector<std::uint32_t>().swap(m_parent);
      out.start.reserve(runs + 1);
      out.cluster.reserve(runs);
    }
    out.rowStart.reserve(std::size_t(m_h) + 1);
    std::uint32_t rowFirst = 0;
    for (std::size_t k = 0; k < m_pieceFirst.size(); ++k) {
      if (m_pieceFirst[k] == rowFirst) {
        out.rowStart.push_back(std::uint32_t(out.cluster.size()));
        rowFirst += m_w;
      } else if (m_pieceNode[k] == out.cluster.back()) {
        continue;
      }
      out.start.push_back(m_pieceFirst[k]);
      out.cluster.push_back(m_pieceNode[k]);
    }
    out.rowStart.push_back(std::uint32_t(out.cluster.size()));
    out.start.push_back(m_w * m_h);
    return out;
  }

  const RgbaView& m_image;
  std::uint32_t m_w, m_h;
  int m_shift, m_alphaThreshold;
  std::vector<std::uint32_t> m_parent;  // union-find over nodes
  std::vector<std::uint32_t> m_pieceFirst, m_pieceNode;  // pieces written so far, raster order
  std::vector<Item> m_above, m_current;
  CodeRuns m_aboveCodes, m_currentCodes;
  std::uint32_t m_aboveBase = 0;  // pixel index of the above row's first pixel
  std::size_t m_emitItem = 0;     // the above item holding m_done
  std::size_t m_findItem = 0;     // the above item where the next join starts looking
  std::uint32_t m_done = 0;       // pixels of the above row written out so far
};

}  // namespace

ClusterRuns findClusterRuns(const RgbaView& image, int precision, int alphaThreshold) {
  if (image.width <= 0 || image.height <= 0 || image.data == nullptr) return ClusterRuns{};
  const int shift = 8 - std::clamp(precision, 1, 8);
  return RunLabeller(image, shift, alphaThreshold).run();
}

}  // namespace linewright::engine::trace
