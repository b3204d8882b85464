/*
 * Draws the page watermark in the Helvetica watermark font, rotated by the matrix from
 * watermarkTextMatrix and filled with a lightened colour. As with a text element, the standard
 * font is used directly when its encoding covers the text; otherwise a shared shaped layout is
 * drawn through showLaidText. Drawing happens between saveState and restoreState, so the Multiply
 * blend state and fill colour set here end with the watermark and do not reach content written
 * later.
 */
#include <string>

#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/laid_text.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/text/text_layout.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

Status drawWatermark(PdfDocument& doc, const Watermark& watermark, PageSize page) {
  warnAboutNonLatinText(watermark.text, "watermark");

  PdfFonts& fonts = PdfFonts::of(doc);
  const std::u32string text = decodeUtf8(watermark.text);
  // This is dereferenced without a check, so findStandardFont must know WATERMARK_FONT.
  const StandardFont helvetica = *findStandardFont(WATERMARK_FONT);
  const bool standard = fitsEncoding(helvetica.encoding, text);
  std::string fontOps;
  if (standard) {
    auto font = fonts.addStandardFont(helvetica);
    if (!font) return fail("Failed to add watermark font: " + font.error());
    fontOps = font->resource;
  }
  // On the standard path an empty placeholder layout stands in, so layout is never null below,
  // even though only the shaped path reads it.
  auto shared = standard ? Result<std::shared_ptr<const TextLayout>>(std::make_shared<const TextLayout>())
                         : sharedLayout(WATERMARK_FONT, watermark.text);
  if (!shared) return fail(shared.error());
  const TextLayout* layout = shared.value().get();
  LaidFace empty{layout->primary, nullptr};
  if (!standard && layout->runs.empty()) {
    auto font = loadFontFace(layout->primary);
    if (!font) return fail("Failed to add custom font '" + layout->primary.family + "': " + font.error());
    empty.font = font.value();
  }

  const float opacity = static_cast<float>(watermark.opacity);
  const float fontSize = static_cast<float>(watermark.font_size);
  // Tm replaces the whole text matrix, placing and rotating the text in one step where a text
  // element uses Td.
  const TextMatrix m = watermarkTextMatrix(static_cast<float>(watermark.angle), watermark.text.size(), fontSize, page);
  const std::string matrix = pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' + pdfNumber(m.c) + ' ' + pdfNumber(m.d) +
                             ' ' + pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " Tm";

  // Multiply keeps the lightened colour on white paper but can only darken what lies below, so
  // the watermark never bleaches the modules of a QR code, text or pictures it crosses.
  const ObjectId multiply = doc.writer().add("<< /Type /ExtGState /BM /Multiply >>");
  ContentStream& c = doc.content();
  c.saveState();
  // The gs operator names the state by the page's resource name for it, so the blend mode applies
  // to the fill that follows.
  c.raw('/' + doc.extGStateResource(multiply) + " gs");
  c.setFillRgb(lightenedChannel(watermark.color.r, opacity), lightenedChannel(watermark.color.g, opacity),
               lightenedChannel(watermark.color.b, opacity));
  if (standard) {
    // The FontRef carries only the standard encoding; the font resource itself is named by fontOps
    // in the Tf operator.
    FontRef ref;
    ref.encoding = helvetica.encoding;
    c.raw("BT\n/" + fontOps + ' ' + pdfNumber(fontSize) + " Tf\n" + matrix + '\n' + fonts.textOperand(ref, text) +
          " Tj\nET");
  } else {
    std::string ops = "BT\n";
    showLaidText(doc, *layout, fontSize, matrix, empty, ops);
    c.raw(ops + "ET");
  }
  c.restoreState();
  return {};
}

}  // namespace linewright::engine::pdf
