/*
 * Turns a pixel-edge outline into a smoother closed polygon: removeStaircase drops inner corners
 * of one-pixel steps, limitPenalties merges vertex runs into chords, and smoothPolygon marks
 * corners with turnDegrees and inserts four-point subdivision points. Each stage wraps index n-1
 * to 0, and the integer stages return their input unchanged below four vertices or when fewer than
 * three would remain.
 */
#include "src/trace/path_smoothing.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace linewright::engine::trace {
namespace {

// Twice the signed area of triangle a, b, c, computed in long long so the product of int
// differences cannot overflow; positive is a clockwise turn at b on screen, e.g. (0,0), (1,0),
// (1,1) gives 1.
long long cross(PointI a, PointI b, PointI c) {
  return (long long)(b.x - a.x) * (c.y - b.y) - (long long)(b.y - a.y) * (c.x - b.x);
}

int gridLength(PointI a, PointI b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

double distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::vector<PointI> removeStaircase(const std::vector<PointI>& points, bool clockwise) {
  const std::size_t n = points.size();
  if (n < 4) return points;
  std::vector<PointI> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PointI prev = points[(i + n - 1) % n], cur = points[i], next = points[(i + 1) % n];
    // Neighbours come from the input, so one drop never changes the next test. Clockwise example:
    // (1,0), (1,1), (2,1) turns by -1, the inner corner of a step, and is dropped, as is any
    // straight vertex beside a 1-pixel edge.
    if (gridLength(prev, cur) == 1 || gridLength(cur, next) == 1) {
      const long long turn = cross(prev, cur, next);
      if (turn == 0 || (turn > 0) != clockwise) continue;
    }
    out.push_back(cur);
  }
  return out.size() >= 3 ? out : points;
}

std::vector<PointI> limitPenalties(const std::vector<PointI>& points, double tolerance) {
  const std::size_t n = points.size();
  if (n < 4) return points;
  const auto at = [&](std::size_t i) { return points[i % n]; };
  std::vector<PointI> out{points[0]};
  std::size_t last = 0;
  // i reaches n so the last chord closes on vertex 0. With tolerance 1, a=(0,0), vertex (2,1),
  // c=(4,0) gives twice-area 4, area 2, penalty 4*4/... no: area² / base = 4/4 = 1, so the run
  // ends at vertex i-1.
  for (std::size_t i = 2; i <= n; ++i) {
    const PointI a = at(last), c = at(i);
    const double base = std::hypot(double(c.x - a.x), double(c.y - a.y));
    double penalty = 0;
    if (base < 1e-9) {
      penalty = tolerance;  // the chord closed on itself: the run cannot grow past here
    } else {
      for (std::size_t j = last + 1; j < i && penalty < tolerance; ++j) {
        const double area = std::abs(double(cross(a, at(j), c))) / 2.0;
        penalty = std::max(penalty, area * area / base);
      }
    }
    if (penalty >= tolerance) {
      last = i - 1;
      if (last < n) out.push_back(at(last));
    }
  }
  return out.size() >= 3 ? out : points;
}

double turnDegrees(PointF a, PointF b, PointF c) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
  if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) return 0;
  return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy) * 180.0 / std::numbers::pi;
}

SmoothPolygon smoothPolygon(const std::vector<PointF>& points, double cornerThreshold, double lengthThreshold,
                            int maxIterations) {
  SmoothPolygon poly{points, std::vector<bool>(points.size(), false)};
  const std::size_t n0 = points.size();
  if (n0 < 3) return poly;
  for (std::size_t i = 0; i < n0; ++i) {
    const double turn = turnDegrees(points[(i + n0 - 1) % n0], points[i], points[(i + 1) % n0]);
    poly.corners[i] = std::abs(turn) >= cornerThreshold;
  }
  // Corner marks come once from the input, and added points are never corners. Each pass builds
  // next apart so insertions do not shift the indices being read, and it stops once nothing grew
  // or no new half edge exceeds lengthThreshold.
  for (int pass = 0; pass < maxIterations; ++pass) {
    const auto& p = poly.points;
    const auto& corner = poly.corners;
    const std::size_t n = p.size();
    SmoothPolygon next;
    next.points.reserve(2 * n);
    next.corners.reserve(2 * n);
    bool longEdgeLeft = false;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n, h = (i + n - 1) % n, k = (j + 1) % n;
      next.points.push_back(p[i]);
      next.corners.push_back(corner[i]);
      const double len = distance(p[i], p[j]);
      if (len <= lengthThreshold || (corner[i] && corner[j])) continue;
      // Next to a much longer edge the curve would bulge: leave such short edges straight.
      if ((!corner[i] && distance(p[h], p[i]) >= 2 * len) || (!corner[j] && distance(p[j], p[k]) >= 2 * len)) continue;
      const PointF before = corner[i] ? p[i] : p[h];
      const PointF after = corner[j] ? p[j] : p[k];
      const PointF mid{(p[i].x + p[j].x) / 2, (p[i].y + p[j].y) / 2};
      const PointF outer{(before.x + after.x) / 2, (before.y + after.y) / 2};
      // This is mid*9/8 - outer/8, the four-point weights; h=(0,0), i=(10,10), j=(20,10), k=(30,0)
      // gives (15,11.25). A corner end stands in for its outer neighbour.
      const PointF added{mid.x + (mid.x - outer.x) / 8, mid.y + (mid.y - outer.y) / 8};
      next.points.push_back(added);
      next.corners.push_back(false);
      if (distance(p[i], added) > lengthThreshold || distance(added, p[j]) > lengthThreshold) longEdgeLeft = true;
    }
    const bool grew = next.points.size() != n;
    poly = std::move(next);
    if (!grew || !longEdgeLeft) break;
  }
  return poly;
}

}  // namespace linewright::engine::trace
