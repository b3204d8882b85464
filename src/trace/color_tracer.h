#pragma once
// The logo tracer: RGBA pixels in, an SVG document of stacked flat-colour spline paths out.

#include <string>

#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// Traces the whole picture. The document's root has width and height equal to the picture's
// pixel size and holds one filled path per colour layer, parents first, each placed with
// translate(x,y); holes are sub-paths of opposite winding. See-through pixels stay uncovered.
// Never fails; a picture without opaque pixels gives a document without paths.
std::string traceToSvg(const RgbaView& image, const TracerSettings& settings = {});

}  // namespace linewright::engine::trace
