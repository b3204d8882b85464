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
// The same for a reduced copy of a larger picture: the document is documentWidth x
// documentHeight pixels (each > 0) and the paths are scaled from the copy to fill it.
std::string traceToSvg(const RgbaView& image, int documentWidth, int documentHeight,
                       const TracerSettings& settings = {});

}  // namespace linewright::engine::trace
