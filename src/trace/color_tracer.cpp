/*
 * Builds flat-colour layers from the picture, then for each layer walks its pixel outlines,
 * simplifies, smooths and fits each outline to a closed cubic spline. Each layer's splines go to
 * the SVG writer with the layer's colour, in layer order. One outline scratch buffer serves every
 * layer. Coordinates are scaled from the traced picture to the document size.
 */
#include "src/trace/color_tracer.h"

#include <algorithm>

#include "src/trace/color_layers.h"
#include "src/trace/outline_walker.h"
#include "src/trace/path_smoothing.h"
#include "src/trace/spline_fitter.h"
#include "src/trace/svg_writer.h"

namespace linewright::engine::trace {
namespace {

std::vector<CubicSegment> curveFromOutline(const Outline& outline, const TracerSettings& settings) {
  // Outlines on integer pixel corners are simplified first, then turned to doubles for smoothing
  // and fitting.
  const std::vector<PointI> simple = limitPenalties(removeStaircase(outline.points, !outline.hole));
  std::vector<PointF> points;
  points.reserve(simple.size());
  for (const PointI& p : simple) points.push_back({double(p.x), double(p.y)});
  const SmoothPolygon smooth =
      smoothPolygon(points, settings.cornerThreshold, settings.lengthThreshold, settings.maxIterations);
  return fitClosedSpline(smooth.points, settings.spliceThreshold);
}

}  // namespace

std::string traceToSvg(const RgbaView& image, const TracerSettings& settings) {
  // Negative sizes clamp to 0.
  const int width = std::max(image.width, 0), height = std::max(image.height, 0);
  return traceToSvg(image, width, height, settings);
}

std::string traceToSvg(const RgbaView& image, int documentWidth, int documentHeight, const TracerSettings& settings) {
  // For example, a 4096-wide document traced from a 2048-wide copy scales by 2.0; an empty picture
  // keeps 1.0 instead of dividing by zero.
  const double scaleX = image.width > 0 ? double(documentWidth) / image.width : 1.0;
  const double scaleY = image.height > 0 ? double(documentHeight) / image.height : 1.0;
  SvgWriter svg(documentWidth, documentHeight, settings.pathPrecision, scaleX, scaleY);
  const ColorLayers layers = buildColorLayers(image, settings);
  if (!layers.layers.empty()) {
    OutlineScratch scratch(layers);
    std::vector<std::vector<CubicSegment>> curves;
    for (const ColorLayer& layer : layers.layers) {
      // The vector is reused, so it is cleared to hold only this layer's outlines.
      curves.clear();
      for (const Outline& outline : outlineLayer(layers, layer, scratch)) {
        curves.push_back(curveFromOutline(outline, settings));
      }
      svg.addLayer(curves, layer.color);
    }
  }
  // Still called with no layers, giving a document without paths.
  return svg.finish();
}

}  // namespace linewright::engine::trace
