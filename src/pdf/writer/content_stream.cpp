/*
 * Builds PDF page-content operators as text in m_text, one operator per line, with numbers
 * formatted by pdfNumber. Path coordinates arrive in millimetres and go through toPoints; colours
 * and line widths are written as given. saveState and restoreState write q and Q, which PDF
 * requires to be balanced within the stream.
 */
#include "src/pdf/writer/content_stream.h"

#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

void ContentStream::setStrokeRgb(double r, double g, double b) {
  // RG sets the stroke colour; rg in setFillRgb sets the fill colour.
  m_text += pdfNumber(r) + ' ' + pdfNumber(g) + ' ' + pdfNumber(b) + " RG\n";
}
void ContentStream::setFillRgb(double r, double g, double b) {
  m_text += pdfNumber(r) + ' ' + pdfNumber(g) + ' ' + pdfNumber(b) + " rg\n";
}
void ContentStream::setLineWidth(double points) { m_text += pdfNumber(points) + " w\n"; }
// Appended piece by piece: a ruled page writes a few hundred of these.
void ContentStream::moveTo(double xMm, double yMm) {
  m_text.append(pdfNumber(toPoints(xMm))).append(1, ' ').append(pdfNumber(toPoints(yMm))).append(" m\n");
}
void ContentStream::lineTo(double xMm, double yMm) {
  m_text.append(pdfNumber(toPoints(xMm))).append(1, ' ').append(pdfNumber(toPoints(yMm))).append(" l\n");
}
void ContentStream::stroke() { m_text += "S\n"; }
void ContentStream::saveState() { m_text += "q\n"; }
void ContentStream::restoreState() { m_text += "Q\n"; }
void ContentStream::raw(std::string_view ops) {
  m_text += ops;
  m_text += '\n';
}

}  // namespace linewright::engine::pdf
