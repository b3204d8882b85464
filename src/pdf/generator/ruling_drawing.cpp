// The page's ruling as vector paths (src/geometry/ruling_layout.h says where every mark lies).

#include <charconv>
#include <string>
#include <vector>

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

// A whole number as text ("12") in `buf`; its length.
std::size_t wholeText(char (&buf)[24], std::size_t value) {
  return static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
}

// `value` in fixed notation with `digits` decimals, trailing zeros dropped ("0.0706", "14.173228").
std::string preciseNumber(double value, int digits) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  std::string s = ec == std::errc() ? std::string(buf, end) : pdfNumber(value);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// The dots in grid units: the page's matrix is scaled by the spacing, flipped so rows count
// downwards, and moved to the first row's first column; row i is moved down by i, and dot j of
// the row is the zero-length subpath "j 0 m j 0 l", which a round cap makes a dot of the line's
// width. One path per row; a page at 5 mm holds about 1800 dots in some 25 KB of operators
// before compression.
void dots(ContentStream& c, const geometry::RulingLayout& l, double weight) {
  if (l.rows.empty() || l.columns.empty()) return;
  const auto points = [](float pt) { return ContentStream::toPoints(pointsToMm(pt)); };
  const double unit = points(l.spacingPt);
  c.saveState();
  c.raw(preciseNumber(unit, 6) + " 0 0 " + preciseNumber(-unit, 6) + ' ' + pdfNumber(points(l.columns.front())) + ' ' +
        pdfNumber(points(l.rows.front())) + " cm");
  // The width in grid units, to as many digits as it takes to be twice the weight on paper.
  c.raw(preciseNumber(2 * weight / unit, 8) + " w\n1 J");
  // Every row is the same path, moved down by the row's number: the text repeats exactly, which
  // also makes it quick to compress.
  std::string path;
  char column[24], row[24];
  for (std::size_t j = 0; j < l.columns.size(); ++j) {
    const std::size_t n = wholeText(column, j);
    path.append(column, n).append(" 0 m ").append(column, n).append(" 0 l\n");
  }
  path.append("S\n");
  std::string& out = c.text();
  out.reserve(out.size() + l.rows.size() * (path.size() + 24));
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    out.append("q 1 0 0 1 0 ").append(row, wholeText(row, i)).append(" cm\n").append(path).append("Q\n");
  }
  c.restoreState();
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
  if (ruling.kind == RulingKind::DotGrid) {
    dots(c, l, ruling.weight);
  } else {
    // Every other kind rules its rows in the chosen style; squares add columns, handwriting midlines.
    c.setLineWidth(ruling.weight);
    style.set(c, ruling.style, ruling.weight);
    for (const float y : l.rows) horizontal(c, l, y);
    if (ruling.kind == RulingKind::SquaredGrid && l.rows.size() > 1)
      for (const float x : l.columns) vertical(c, x, l.marksTopPt, l.marksBottomPt);
    if (ruling.kind == RulingKind::Handwriting && !l.midlines.empty()) {
      style.set(c, LineStyle::Dashed, ruling.weight);
      for (const float y : l.midlines) horizontal(c, l, y);
    }
  }
  if (l.hasMarginRule) {
    setStroke(c, ruling.marginRule.color);
    c.setLineWidth(ruling.weight);
    style.set(c, LineStyle::Solid, ruling.weight);
    vertical(c, l.marginRuleXPt, l.marksTopPt, l.marksBottomPt);
  }
  c.restoreState();
  return {};
}

}  // namespace linewright::engine::pdf
