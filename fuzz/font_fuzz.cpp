// Custom TrueType fonts: the bytes of a family's file go through a whole PDF build with one text
// element in that family (loading, glyph lookup, advances, subsetting, embedding). A file that
// cannot be used must end the build with the clear "Failed to add custom font" error; a file
// that can must give a saved PDF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"
#include "src/pdf/text/font_cache.h"
#include "src/pdf/text/font_catalogue.h"

namespace {

constexpr const char* FAMILY = "Fuzz Sans";

linewright::engine::TemplateData pageWithOneText() {
  using namespace linewright::engine;
  TemplateData page;
  page.line_spacing = 10;
  page.margins = {20, 20, 20, 20};
  TextElement text;
  text.text = "Dear Ada, 12 \xC3\xA4\xC3\xA9\xC3\x9F \xE2\x80\x94 \xE2\x9C\x93 \xD0\x96 \xCE\xA9 fi";
  text.font = FAMILY;
  text.font_size = 14;
  text.position = {10, 200};
  page.text_elements.push_back(text);
  return page;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::engine;
  static const TemplateData page = pageWithOneText();
  pdf::FontCache::instance().store(fontCacheKey(FAMILY),
                                   makeBytes(std::vector<std::uint8_t>(data, data + size)));
  const auto pdfFile = pdf::buildPdf(page, {});
  if (pdfFile.ok()) {
    linewright::fuzz::require(!pdfFile->empty(), "a successful build gives a file");
    return 0;
  }
  const std::string expected = std::string("Failed to add custom font '") + FAMILY + "': ";
  linewright::fuzz::require(pdfFile.error().rfind(expected, 0) == 0, "an unusable font fails as a custom font",
                            pdfFile.error());
  return 0;
}
