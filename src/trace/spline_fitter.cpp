/*
 * Fits a closed polygon with cubic Bézier segments: splicePoints picks split indices from the
 * turning at each vertex, fitClosedSpline cuts the polygon into sections sharing their end points,
 * and fitCubic fits each by least squares with fixed ends and end tangent directions,
 * straightening S-shaped control polygons with retractHandles. Consecutive segments therefore meet
 * exactly.
 */
#include "src/trace/spline_fitter.h"

#include <algorithm>
#include <cmath>

namespace linewright::engine::trace {
namespace {

PointF operator+(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }
PointF operator-(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
PointF operator*(PointF a, double s) { return {a.x * s, a.y * s}; }
double dot(PointF a, PointF b) { return a.x * b.x + a.y * b.y; }
double crossOf(PointF a, PointF b) { return a.x * b.y - a.y * b.x; }
double length(PointF a) { return std::hypot(a.x, a.y); }

PointF unit(PointF a) {
  const double l = length(a);
  return l > 0 ? a * (1.0 / l) : PointF{};
}

CubicSegment straight(PointF a, PointF b) { return {a, a + (b - a) * (1.0 / 3), a + (b - a) * (2.0 / 3), b}; }

// An S-shaped control polygon on a section that turns one way only overshoots: replace both
// handles by the meeting point of the two end tangents when it lies ahead of both ends.
void retractHandles(CubicSegment& s) {
  const PointF ab = s.control1 - s.start, bc = s.control2 - s.control1, cd = s.end - s.control2;
  const double first = crossOf(ab, bc), second = crossOf(bc, cd);
  // Control legs turning opposite ways mean an S-shaped control polygon; any other shape is kept
  // as it is.
  if (!((first > 0 && second < 0) || (first < 0 && second > 0))) return;
  const PointF dc = s.control2 - s.end;
  const double denom = crossOf(ab, dc);
  if (std::abs(denom) < 1e-12) return;
  // Solves start + ab*t = end + dc*s by crossing both sides with dc; nearly parallel end tangents
  // (denom near 0) keep the handles.
  const double t = crossOf(s.end - s.start, dc) / denom;
  const PointF meet = s.start + ab * t;
  // A meeting point behind either end cannot serve as a handle, so the section becomes a straight
  // cubic.
  if (t <= 0 || dot(meet - s.end, dc) <= 0) {
    s = straight(s.start, s.end);
    return;
  }
  s.control1 = meet;
  s.control2 = meet;
}

}  // namespace

CubicSegment fitCubic(const std::vector<PointF>& points) {
  const PointF first = points.front(), last = points.back();
  const std::size_t n = points.size();
  if (n <= 2) return straight(first, last);
  // t2 points from the last point back into the section, so the second handle is last + t2*alpha2.
  const PointF t1 = unit(points[1] - first), t2 = unit(points[n - 2] - last);

  std::vector<double> u(n, 0.0);
  for (std::size_t i = 1; i < n; ++i) u[i] = u[i - 1] + length(points[i] - points[i - 1]);
  const double total = u.back();
  if (total <= 0) return straight(first, last);
  // Cumulative chord length scaled to 0..1: points at 0, 3 and 4 along a line get 0, 0.75 and 1.
  for (double& v : u) v /= total;

  // Normal equations of the squared error in the handle lengths alpha1, alpha2, with the curve
  // written as first*(b0+b1) + last*(b2+b3) plus the handle terms; solved by Cramer's rule, and
  // with det near 0 the alphas stay 0 so the fallback below applies.
  double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = u[i], s = 1 - t;
    const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
    const PointF a1 = t1 * b1, a2 = t2 * b2;
    c00 += dot(a1, a1);
    c01 += dot(a1, a2);
    c11 += dot(a2, a2);
    const PointF rest = points[i] - (first * (b0 + b1) + last * (b2 + b3));
    x0 += dot(a1, rest);
    x1 += dot(a2, rest);
  }
  const double det = c00 * c11 - c01 * c01;
  const double chord = length(last - first);
  double alpha1 = 0, alpha2 = 0;
  if (std::abs(det) > 1e-12) {
    alpha1 = (x0 * c11 - x1 * c01) / det;
    alpha2 = (c00 * x1 - c01 * x0) / det;
  }
  // A degenerate or wild solution (handle backwards, or longer than the whole section) falls
  // back to handles of a third of the chord, as the method prescribes.
  const double eps = 1e-6 * std::max(chord, 1e-9);
  if (alpha1 < eps || alpha2 < eps || alpha1 > total || alpha2 > total) alpha1 = alpha2 = chord / 3;
  CubicSegment seg{first, first + t1 * alpha1, last + t2 * alpha2, last};
  retractHandles(seg);
  return seg;
}

std::vector<std::size_t> splicePoints(const std::vector<PointF>& points, double spliceThreshold) {
  const std::size_t n = points.size();
  std::vector<std::size_t> splices;
  double accumulated = 0;
  int lastSign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double turn = turnDegrees(points[(i + n - 1) % n], points[i], points[(i + 1) % n]);
    const int sign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
    const bool flipped = sign != 0 && lastSign != 0 && sign != lastSign;
    if (sign != 0) lastSign = sign;
    accumulated += std::abs(turn);
    // A flip is measured against the last non-zero turn, so straight vertices neither split nor
    // reset the direction.
    if (flipped || accumulated >= spliceThreshold) {
      splices.push_back(i);
      accumulated = 0;
    }
  }
  if (splices.empty()) splices.push_back(0);
  // A single split gets a partner n/2 vertices on, so the polygon is cut into two sections: n=10
  // with split 7 adds 2, giving 2, 7.
  if (splices.size() == 1) {
    const std::size_t opposite = (splices[0] + n / 2) % n;
    if (opposite != splices[0]) splices.push_back(opposite);
    std::sort(splices.begin(), splices.end());
  }
  return splices;
}

std::vector<CubicSegment> fitClosedSpline(const std::vector<PointF>& points, double spliceThreshold) {
  const std::size_t n = points.size();
  std::vector<CubicSegment> out;
  if (n < 3) {
    // Two points give two straight segments, out and back; fewer give none.
    for (std::size_t i = 0; i < n && n > 1; ++i) out.push_back(straight(points[i], points[(i + 1) % n]));
    return out;
  }
  const std::vector<std::size_t> splices = splicePoints(points, spliceThreshold);
  std::vector<PointF> section;
  for (std::size_t s = 0; s < splices.size(); ++s) {
    const std::size_t from = splices[s];
    // The last section wraps past n to the first split: with n=10 and splices 2, 7 it takes points
    // 7, 8, 9, 0, 1, 2.
    const std::size_t to = s + 1 < splices.size() ? splices[s + 1] : splices[0] + n;
    section.clear();
    for (std::size_t i = from; i <= to; ++i) section.push_back(points[i % n]);
    out.push_back(fitCubic(section));
  }
  return out;
}

}  // namespace linewright::engine::trace
