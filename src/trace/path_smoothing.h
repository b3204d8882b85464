#pragma once
// From a pixel-edge outline to a smooth closed polygon: staircase removal, penalty-limited
// simplification, then four-point subdivision that keeps corners sharp.

#include <vector>

#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// Drops the inner corner of every one-pixel step, keeping a vertex next to a 1-pixel edge only
// when it turns the same way as the outline (`clockwise` true for outlines turning clockwise on
// screen). Input and output are closed polygons (last vertex joins the first).
std::vector<PointI> removeStaircase(const std::vector<PointI>& points, bool clockwise);

// Merges runs of vertices into chords while, for every vertex of the run, area² / chord length
// of the triangle (chord start, vertex, chord end) stays below `tolerance` (pixels³, > 0).
// Keeps vertex 0. Closed polygons in and out.
std::vector<PointI> limitPenalties(const std::vector<PointI>& points, double tolerance = 1.0);

// A closed polygon with the vertices that count as corners marked.
struct SmoothPolygon {
  std::vector<PointF> points;
  std::vector<bool> corners;
};

// Turning angle at b in degrees, -180..180, positive for a clockwise turn on screen; 0 when an
// edge has no length.
double turnDegrees(PointF a, PointF b, PointF c);

// Subdivision smoothing of a closed polygon (see TracerSettings for the thresholds). Vertices
// turning by at least `cornerThreshold` degrees stay where they are and stay sharp.
SmoothPolygon smoothPolygon(const std::vector<PointF>& points, double cornerThreshold, double lengthThreshold,
                            int maxIterations);

}  // namespace linewright::engine::trace
