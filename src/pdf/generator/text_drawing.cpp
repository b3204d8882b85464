/*
 * Draws one text element into the page's content stream, by one of two paths. The element's font
 * is first resolved as a standard font, or as a custom family whose file can be loaded; Helvetica
 * takes over when neither holds. If that standard font's encoding covers every character, the text
 * is written directly with Tf and Tj, and the font is not embedded. Otherwise the text goes
 * through the shared shaped layout and showLaidText, which draw from the fallback font files. Both
 * paths set the fill colour and write the same Td start position inside one BT/ET block.
 */
#include <algorithm>
#include <string>

#include "src/geometry/print_geometry.h"
#include "src/log/log.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/laid_text.h"
#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/text/text_layout.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

Status drawTextElement(PdfDocument& doc, const TextElement& element, float originXMm, float originYMm) {
  warnAboutNonLatinText(element.text, "text element");

  PdfFonts& fonts = PdfFonts::of(doc);
  const std::u32string text = decodeUtf8(element.text);
  // The CJK flag is passed to the baseline calculation, so the start position can depend on
  // whether any CJK character is present.
  const bool hasCjk = std::any_of(text.begin(), text.end(), isCjkChar);
  const geometry::PageMm start = geometry::textBaselineStart(geometry::contentOrigin(originXMm, originYMm),
                                                             element.position.x, element.position.y, hasCjk);
  const float x = start.x;
  const float y = start.y;
  // Millimetres are converted to points for the Td operand, which places the first glyph within
  // the text block.
  const std::string position =
      pdfNumber(ContentStream::toPoints(x)) + ' ' + pdfNumber(ContentStream::toPoints(y)) + " Td";

  // A standard font keeps the text its encoding covers, unembedded; a custom family whose file
  // is missing is Helvetica, as it has always been.
  auto standard = findStandardFont(element.font);
  bool missing = false;
  // loadCustomFont is consulted only for names that are not standard fonts. A name that is neither
  // becomes Helvetica with missing set, and missing changes only the error text below.
  if (!standard && !loadCustomFont(element.font)) {
    log::warn(TEXT_LOG_TARGET, "Custom font '" + element.font + "' not found, falling back to Helvetica");
    standard = findStandardFont("Helvetica");
    missing = true;
  }
  ContentStream& c = doc.content();
  // An empty text passes fitsEncoding, as does one made only of tab, line feed and carriage
  // return. When even the Helvetica fallback cannot encode the text, control goes on to the shaped
  // path, which is given the element's original font name.
  if (standard && fitsEncoding(standard->encoding, text)) {
    auto font = fonts.addStandardFont(*standard);
    if (!font) return fail((missing ? "Failed to add fallback font: " : "Failed to add built-in font: ") + font.error());
    // Colour channels run from 0 to 255 and are scaled to 0 to 1; for example, 128 becomes about
    // 0.502.
    c.setFillRgb(element.color.r / 255.0, element.color.g / 255.0, element.color.b / 255.0);
    c.raw("BT\n/" + font->resource + ' ' + pdfNumber(element.font_size) + " Tf\n" + position + '\n' +
          fonts.textOperand(*font, text) + " Tj\nET");
    return {};
  }

  // Everything else is shaped and drawn from the font files, falling back through the chain.
  auto shared = sharedLayout(element.font, element.text);
  if (!shared) return fail(shared.error());
  const TextLayout& layout = *shared.value();
  // The empty face carries the primary face. Its font is loaded only when the layout has no runs,
  // so that such a layout still has a loaded face to hand to showLaidText.
  LaidFace empty{layout.primary, nullptr};
  if (layout.runs.empty()) {
    auto font = loadFontFace(layout.primary);
    if (!font) return fail("Failed to add custom font '" + layout.primary.family + "': " + font.error());
    empty.font = font.value();
  }
  c.setFillRgb(element.color.r / 255.0, element.color.g / 255.0, element.color.b / 255.0);
  // BT is written here and ET below, around whatever operators showLaidText appends to ops.
  std::string ops = "BT\n";
  showLaidText(doc, layout, element.font_size, position, empty, ops);
  c.raw(ops + "ET");
  return {};
}

}  // namespace linewright::engine::pdf
