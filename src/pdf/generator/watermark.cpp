#include <string>

#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

Status drawWatermark(PdfDocument& doc, const Watermark& watermark) {
  warnAboutNonLatinText(watermark.text, "watermark");

  PdfFonts& fonts = PdfFonts::of(doc);
  auto font = fonts.addStandardFont(*findStandardFont("Helvetica"));
  if (!font) return fail("Failed to add watermark font: " + font.error());

  const float opacity = static_cast<float>(watermark.opacity);
  const float fontSize = static_cast<float>(watermark.font_size);
  const TextMatrix m = watermarkTextMatrix(static_cast<float>(watermark.angle), watermark.text.size(), fontSize);

  // Multiply keeps the lightened colour on white paper but can only darken what lies below, so
  // the watermark never bleaches the modules of a QR code, text or pictures it crosses.
  const ObjectId multiply = doc.writer().add("<< /Type /ExtGState /BM /Multiply >>");
  ContentStream& c = doc.content();
  c.saveState();
  c.raw('/' + doc.extGStateResource(multiply) + " gs");
  c.setFillRgb(lightenedChannel(watermark.color.r, opacity), lightenedChannel(watermark.color.g, opacity),
               lightenedChannel(watermark.color.b, opacity));
  c.raw("BT\n/" + font->resource + ' ' + pdfNumber(fontSize) + " Tf\n" + pdfNumber(m.a) + ' ' + pdfNumber(m.b) + ' ' +
        pdfNumber(m.c) + ' ' + pdfNumber(m.d) + ' ' + pdfNumber(m.e) + ' ' + pdfNumber(m.f) + " Tm\n" +
        fonts.textOperand(*font, decodeUtf8(watermark.text)) + " Tj\nET");
  c.restoreState();
  return {};
}

}  // namespace linewright::engine::pdf
