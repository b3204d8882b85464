// The logo tracer on small pictures (at most 64 x 64 pixels, so that each input is quick):
// any file in, a clean refusal or an SVG document. What it writes must pass the checks a vector
// logo meets when the PDF is built, with the logo's own size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "src/image/image_decoder.h"
#include "src/log/log.h"
#include "src/pdf/generator/svg_document.h"
#include "src/trace/logo_vectorizer.h"

namespace {

constexpr std::uint64_t MAX_FUZZ_PIXELS = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::engine;
  const auto header = readImageSize(data, size);
  if (!header.ok() || std::uint64_t(header->width) * header->height > MAX_FUZZ_PIXELS) return 0;

  const auto svg = vectorizeLogoBytes(data, size);
  if (!svg.ok()) {
    const std::string& why = svg.error();
    linewright::fuzz::require(
        why.rfind("Failed to load logo image: ", 0) == 0 || why.rfind("Failed to vectorize logo: ", 0) == 0,
        "a refused logo gives a load or trace message", why);
    return 0;
  }
  const auto inspected = pdf::inspectSvg(*svg);
  linewright::fuzz::require(inspected.ok(), "the traced SVG passes the vector logo checks",
                            inspected.ok() ? std::string() : inspected.error());
  linewright::fuzz::require(inspected->width == float(header->width) && inspected->height == float(header->height),
                            "the traced SVG has the logo's size");
  return 0;
}
