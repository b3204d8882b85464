// The page's ruling as vector paths (src/geometry/ruling_layout.h says where every mark lies).

#include <string>

#include "src/geometry/ruling_layout.h"
#include "src/pdf/generator/page_geometry.h"
#include "src/pdf/generator/pdf_generator.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {
namespace {

void setStroke(ContentStream& c, const RulingColor& color) {
  c.setStrokeRgb(color.r / 255.0, color.g / 255.0, color.b / 255.0);
}

// Dash pattern and line cap for `style` (dotted: zero-length dashes with round caps), written only
// when they change; the page starts solid with flat ends.
class StyleState {
 public:
  void set(ContentStream& c, LineStyle style, double weight) {
    if (style == m_style) return;
    m_style = style;
    const geometry::DashPattern dash = geometry::dashPattern(style, weight);
    if (style == LineStyle::Solid) c.raw("[] 0 d\n0 J");
    else c.raw("[" + pdfNumber(dash.on) + ' ' + pdfNumber(dash.off) + "] 0 d\n" + (style == LineStyle::Dotted ? "1 J" : "0 J"));
  }

 private:
  LineStyle m_style = LineStyle::Solid;
};

void horizontal(ContentStream& c, const geometry::RulingLayout& l, float y) {
  c.moveTo(pointsToMm(l.leftPt), pointsToMm(y));
  c.lineTo(pointsToMm(l.rightPt), pointsToMm(y));
  c.stroke();
}

void vertical(ContentStream& c, float x, float top, float bottom) {
  c.moveTo(pointsToMm(x), pointsToMm(top));
  c.lineTo(pointsToMm(x), pointsToMm(bottom));
  c.stroke();
}

// One path per row of zero-length subpaths: a round cap makes each a dot of the line's width.
void dots(ContentStream& c, const geometry::RulingLayout& l) {
  std::string& out = c.text();
  for (const float y : l.rows) {
    const std::string ys = pdfNumber(ContentStream::toPoints(pointsToMm(y)));
    for (const float x : l.columns) {
      const std::string xs = pdfNumber(ContentStream::toPoints(pointsToMm(x)));
      out += xs + ' ' + ys + " m " + xs + ' ' + ys + " l\n";
    }
    c.stroke();
  }
}

}  // namespace

Status ruleLines(PdfDocument& doc, const TemplateData& data) {
  const geometry::RulingLayout l = geometry::rulingLayout(data);
  if (l.offsetsExceed()) {
    const float k = PT_PER_MM;
    return fail("Line offsets (" + shortestFloatText(l.offsetsPt / k) + "mm total) exceed usable page height (" +
                shortestFloatText(l.usablePt / k) + "mm)");
  }
  ContentStream& c = doc.content();
  const Ruling& ruling = data.ruling;
  if (ruling.isDefault()) {
    // The page every template had before rulings came: these bytes are what stored files print.
    c.setStrokeRgb(0, 0, 0);
    c.setLineWidth(LINE_WIDTH_PT);
    for (const float y : l.rows) horizontal(c, l, y);
    return {};
  }

  c.saveState();
  StyleState style;
  setStroke(c, ruling.color);
  switch (ruling.kind) {
    case RulingKind::DotGrid:
      c.setLineWidth(2 * ruling.weight);
      c.raw("1 J");
      dots(c, l);
      break;
    case RulingKind::SquaredGrid:
      c.setLineWidth(ruling.weight);
      style.set(c, ruling.style, ruling.weight);
      for (const float y : l.rows) horizontal(c, l, y);
      if (l.rows.size() > 1)
        for (const float x : l.columns) vertical(c, x, l.marksTopPt, l.marksBottomPt);
      break;
    case RulingKind::Handwriting:
      c.setLineWidth(ruling.weight);
      style.set(c, ruling.style, ruling.weight);
      for (const float y : l.rows) horizontal(c, l, y);
      if (!l.midlines.empty()) {
        style.set(c, LineStyle::Dashed, ruling.weight);
        for (const float y : l.midlines) horizontal(c, l, y);
      }
      break;
    case RulingKind::Lines:
      c.setLineWidth(ruling.weight);
      style.set(c, ruling.style, ruling.weight);
      for (const float y : l.rows) horizontal(c, l, y);
      break;
  }
  if (l.hasMarginRule) {
    setStroke(c, ruling.marginRule.color);
    c.setLineWidth(ruling.weight);
    if (ruling.kind == RulingKind::DotGrid) c.raw("0 J");
    style.set(c, LineStyle::Solid, ruling.weight);
    vertical(c, l.marginRuleXPt, l.marksTopPt, l.marksBottomPt);
  }
  c.restoreState();
  return {};
}

}  // namespace linewright::engine::pdf
