#pragma once
// checkSvgDocument's work, done with the XML reader Qt's SVG renderer itself uses, so that the
// check sees every document exactly as the renderer will (svg_checks.h says what is refused).

#include <string_view>

#include "src/core/result.h"
#include "src/image/svg_checks.h"

namespace linewright::engine {

// `decodingLimitMb` bounds what the embedded pictures may take decoded, together.
Result<SvgRootAttributes> checkSvgWithQt(std::string_view svg, int decodingLimitMb);

}  // namespace linewright::engine
