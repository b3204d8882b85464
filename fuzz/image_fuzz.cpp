// Image files as template files and logos carry them: the header size reader, whole decoding
// to RGBA, the reduced decoding, and an image element placed on a page as the PDF build does it
// (header, reduced decode, resampling, soft mask). There is no graphical application, as in
// the command-line tool.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "src/image/decoding_limit.h"
#include "src/image/image_decoder.h"
#include "src/image/reduced_decoding.h"
#include "src/log/log.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/writer/pdf_document.h"

namespace {

void expectWhole(const linewright::engine::Raster& raster, std::uint32_t channels) {
  linewright::fuzz::require(raster.channels == channels && !raster.empty() &&
                                raster.pixels.size() == std::size_t(raster.width) * raster.height * channels,
                            "a decoded raster has every pixel");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  // The window allows 512 MB; pictures beyond 64 MB run the same code, only for seconds each
  // under the sanitizers, which would leave little time for other inputs.
  linewright::engine::setDecodingLimitMb(64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::engine;
  const auto header = readImageSize(data, size);

  // Whole decoding as QR logos use it (RGBA).
  if (const auto whole = decodeImage(data, size, 4); whole.ok()) {
    expectWhole(*whole, 4);
    if (header.ok())
      linewright::fuzz::require(header->width == whole->width && header->height == whole->height,
                                "the header's size is the decoded size",
                                std::to_string(header->width) + "x" + std::to_string(header->height) + " against " +
                                    std::to_string(whole->width) + "x" + std::to_string(whole->height));
  }

  // A picture wanted 18 pixels wide: a JPEG of 72 pixels or more arrives reduced.
  const auto reduced = decodeImageReduced(data, size, 18, 18);
  if (reduced.ok()) {
    linewright::fuzz::require(reduced->channels == 3 || reduced->channels == 4, "reduced decoding gives RGB or RGBA");
    expectWhole(*reduced, reduced->channels);
  }

  pdf::PdfDocument doc("Fuzz", 210, 297, "Layer 1");
  ImageElement element;
  element.image_data = makeBytes(std::vector<std::uint8_t>(data, data + size));
  element.width = 5.0;  // mm: 18 pixels at 96 per inch
  element.position = {10.0, 10.0};
  if (pdf::placeImage(doc, element, 20.0f, 20.0f, 170.0f).ok())
    linewright::fuzz::require(doc.save().ok(), "a placed picture saves");
  return 0;
}
