#include <algorithm>
#include <string>

#include "src/geometry/print_geometry.h"
#include "src/log/log.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {
namespace {

Result<FontRef> resolveFont(PdfFonts& fonts, const std::string& name) {
  if (const auto standard = findStandardFont(name)) {
    auto ref = fonts.addStandardFont(*standard);
    if (!ref) return fail("Failed to add built-in font: " + ref.error());
    return ref;
  }
  if (Bytes bytes = loadCustomFont(name)) {
    auto ref = fonts.addEmbeddedFont(bytes, name);
    if (!ref) return fail("Failed to add custom font '" + name + "': " + ref.error());
    return ref;
  }
  log::warn(TEXT_LOG_TARGET, "Custom font '" + name + "' not found, falling back to Helvetica");
  auto ref = fonts.addStandardFont(*findStandardFont("Helvetica"));
  if (!ref) return fail("Failed to add fallback font: " + ref.error());
  return ref;
}

}  // namespace

Status drawTextElement(PdfDocument& doc, const TextElement& element, float originXMm, float originYMm) {
  warnAboutNonLatinText(element.text, "text element");

  auto font = resolveFont(PdfFonts::of(doc), element.font);
  if (!font) return fail(font.error());

  const std::u32string text = decodeUtf8(element.text);
  const bool hasCjk = std::any_of(text.begin(), text.end(), isCjkChar);
  const geometry::PageMm start = geometry::textBaselineStart(geometry::contentOrigin(originXMm, originYMm),
                                                             element.position.x, element.position.y, hasCjk);

  ContentStream& c = doc.content();
  c.setFillRgb(element.color.r / 255.0, element.color.g / 255.0, element.color.b / 255.0);
  const float x = start.x;
  const float y = start.y;
  std::string ops = "BT\n/" + font->resource + ' ' + pdfNumber(element.font_size) + " Tf\n" +
                    pdfNumber(ContentStream::toPoints(x)) + ' ' + pdfNumber(ContentStream::toPoints(y)) + " Td\n" +
                    PdfFonts::of(doc).textOperand(*font, text) + " Tj\nET";
  c.raw(ops);
  return {};
}

}  // namespace linewright::engine::pdf
