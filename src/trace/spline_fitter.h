#pragma once
// Cubic Bézier splines through a smoothed closed polygon.

#include <vector>

#include "src/trace/path_smoothing.h"
#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

struct CubicSegment {
  PointF start, control1, control2, end;  // pixels
};

// Indices where the polygon is split into spline sections: where the turning direction flips
// and wherever the turning accumulated since the last split reaches `spliceThreshold` degrees.
// Always at least two indices, ascending.
std::vector<std::size_t> splicePoints(const std::vector<PointF>& points, double spliceThreshold);

// One cubic per section between consecutive splice points, each a least-squares fit anchored at
// the section's ends; together they form the closed curve, starting at the first splice point.
// Fewer than 3 points: straight segments.
std::vector<CubicSegment> fitClosedSpline(const std::vector<PointF>& points, double spliceThreshold);

// Least-squares cubic through points.front() .. points.back() (Schneider's method, chord-length
// parameters, end tangents from the first and last edges). Needs >= 2 points.
CubicSegment fitCubic(const std::vector<PointF>& points);

}  // namespace linewright::engine::trace
