// A vector logo's SVG text, as a template file carries it: the reference checks and the size
// reader, then the placing over a QR code (rasterised at print resolution, colour and soft mask
// written into a page) and the saved file. Runs without a graphical application, as the
// command-line tool does for drawings without text, so that a <text> slipping past the checks
// would abort inside Qt's font database and show here as a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "src/image/decoding_limit.h"
#include "src/log/log.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/generator/qr_placement.h"
#include "src/pdf/generator/svg_document.h"
#include "src/pdf/writer/pdf_document.h"

namespace {

// A 25 mm code with the usual fifth for the logo: rasters of at most 56 pixels a side.
constexpr float QR_SIDE_MM = 25.0f;
constexpr float LOGO_RATIO = 0.2f;

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  // Embedded pictures beyond 64 MB run the same code, only for seconds each under the sanitizers.
  linewright::engine::setDecodingLimitMb(64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::engine::pdf;
  const std::string_view svg(reinterpret_cast<const char*>(data), size);

  const auto inspected = inspectSvg(svg);
  if (!inspected.ok()) {
    linewright::fuzz::require(startsWith(inspected.error(), "Failed to parse SVG: "), "refusals are parse failures",
                              inspected.error());
    return 0;
  }

  PdfDocument doc("Fuzz", 210, 297, "Layer 1");
  const auto placed = placeVectorLogo(doc, svg, 20.0f, 20.0f, QR_SIDE_MM, LOGO_RATIO);
  if (!placed.ok()) {
    const PixelSize raster = vectorLogoRasterSize(LOGO_RATIO, QR_SIDE_MM, inspected->width, inspected->height);
    // Only these reasons remain once the checks passed: no usable size, or a canvas with no area.
    const std::string& why = placed.error();
    const bool noSize = !(inspected->width > 0.0f) || !(inspected->height > 0.0f);
    const bool noArea = raster.width == 0 || raster.height == 0;
    linewright::fuzz::require((noSize && why == invalidSvgDimensionsMessage(inspected->width, inspected->height)) ||
                                  (noArea && why == "Failed to create pixmap for SVG rasterization") ||
                                  startsWith(why, "Failed to parse SVG: "),
                              "a checked logo fails only for its size or the renderer", why);
    return 0;
  }
  linewright::fuzz::require(doc.save().ok(), "a placed logo saves");
  return 0;
}
