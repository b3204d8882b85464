/*
 * Computes the rows, columns, midlines and margin rule of a template's ruling in points on the
 * printed page, with y upwards, and the dash lengths for a line style. rulingLayout steps down
 * from the top margin by the spacing. It counts rows with wholeSpacings and lays the grids'
 * columns with columnsAcross. It then trims rows to the dot budget and to handwriting pairs. The
 * payload overload only unpacks the template's fields.
 */
#include "src/geometry/ruling_layout.h"

#include <algorithm>
#include <cmath>

namespace linewright::geometry {
namespace {

// Whole spacings in `length`, truncated; 0 for a zero, negative or NaN spacing or length.
std::uint64_t wholeSpacings(float length, float spacing, std::uint64_t max) {
  // A zero or negative spacing would put every mark at one place without end.
  if (!(spacing > 0.0f) || !std::isfinite(spacing)) return 0;
  const float count = length / spacing;
  if (!(count > 0.0f)) return 0;  // negative or NaN
  // Comparing in float before the cast keeps huge counts, infinity included, from overflowing the
  // integer conversion; they clamp to max.
  if (count >= static_cast<float>(max)) return max;
  return static_cast<std::uint64_t>(count);
}

// Columns from `left` every `spacing` up to `right`, the right edge included when the width is a
// whole number of spacings give or take float noise (a thousandth of a spacing).
std::vector<float> columnsAcross(float left, float right, float spacing) {
  std::vector<float> out;
  if (!(spacing > 0.0f) || !std::isfinite(spacing) || !(right >= left)) return out;
  // The 0.001 absorbs float noise: a 170 mm width at 10 mm spacing gives 481.89 / 28.3465 = 17, so
  // there are 18 columns with both edges.
  const float wanted = std::floor((right - left) / spacing + 0.001f);
  const std::uint64_t count =
      wanted >= static_cast<float>(MAX_RULED_COLUMNS) ? MAX_RULED_COLUMNS : static_cast<std::uint64_t>(wanted) + 1;
  out.reserve(count);
  for (std::uint64_t j = 0; j < count; ++j) out.push_back(left + static_cast<float>(j) * spacing);
  return out;
}

}  // namespace

RulingLayout rulingLayout(const engine::TemplateData& page) {
  return rulingLayout(page.page_size, page.margins, page.line_spacing, page.line_start_offset, page.line_end_offset,
                      page.ruling);
}

RulingLayout rulingLayout(engine::PageSize page, const engine::Margins& margins, double lineSpacing,
                          std::optional<double> lineStartOffset, std::optional<double> lineEndOffset,
                          const engine::Ruling& ruling) {
  const float k = PT_PER_MM;
  const PageBox box = pageBox(page);
  const float top = static_cast<float>(margins.top);
  const float bottom = static_cast<float>(margins.bottom);
  const float left = static_cast<float>(margins.left);
  const float right = static_cast<float>(margins.right);

  RulingLayout out;
  // topEdge is the first point below the top margin; usablePt is the content height between the
  // two margins.
  const float topEdge = box.heightPt - top * k;
  out.usablePt = topEdge - bottom * k;
  const float s = static_cast<float>(lineStartOffset.value_or(0.0)) * k;
  const float e = static_cast<float>(lineEndOffset.value_or(0.0)) * k;
  out.offsetsPt = s + e;
  out.leftPt = left * k;
  out.rightPt = out.leftPt + (box.widthPt - left * k - right * k);
  // On this path only usablePt and offsetsPt are filled, enough for the caller to report the
  // overlap; rows stay empty.
  if (out.offsetsExceed()) return out;

  const float spacing = static_cast<float>(lineSpacing) * k;
  out.spacingPt = spacing;
  const std::uint64_t count = wholeSpacings(out.usablePt - s - e, spacing, MAX_RULED_ROWS);
  const float firstY = topEdge - s;
  if (ruling.kind == engine::RulingKind::DotGrid || ruling.kind == engine::RulingKind::SquaredGrid) {
    out.columns = columnsAcross(out.leftPt, out.rightPt, spacing);
  }
  std::uint64_t rowLimit = count;
  if (ruling.kind == engine::RulingKind::DotGrid && !out.columns.empty()) {
    // Whole rows are dropped to keep dots within MAX_RULED_DOTS: 2000 columns allow 50 rows.
    rowLimit = std::min<std::uint64_t>(count, MAX_RULED_DOTS / out.columns.size());
  }
  out.rows.reserve(rowLimit);
  for (std::uint64_t i = 0; i < rowLimit; ++i) {
    const float y = firstY - static_cast<float>(i) * spacing;
    // Rows stop at the page's bottom edge even when the count allows more.
    if (y < 0.0f) break;
    out.rows.push_back(y);
  }
  if (ruling.kind == engine::RulingKind::Handwriting) {
    // After this, rows always come in top-line and baseline pairs, and each pair yields one
    // midline at their average.
    if (out.rows.size() % 2 != 0) out.rows.pop_back();
    for (std::size_t g = 0; g + 1 < out.rows.size(); g += 2) out.midlines.push_back((out.rows[g] + out.rows[g + 1]) / 2.0f);
  }
  if (out.rows.empty()) return out;
  out.marksTopPt = out.rows.front();
  out.marksBottomPt = out.rows.back();
  const engine::MarginRule& rule = ruling.marginRule;
  // A NaN or negative distance fails this test and leaves the rule out.
  if (rule.enabled && rule.distance >= 0) {
    const float x = out.leftPt + static_cast<float>(rule.distance) * k;
    if (x <= out.rightPt) {
      out.hasMarginRule = true;
      out.marginRuleXPt = x;
    }
  }
  return out;
}

DashPattern dashPattern(engine::LineStyle style, double weight) {
  const float w = static_cast<float>(weight);
  switch (style) {
    // For weight 0.5 pt this gives dashes of 3 pt with gaps of 2 pt. Dotted gives a zero-length
    // dash every 1.5 pt, drawn as dots by round caps.
    case engine::LineStyle::Dashed: return {6 * w, 4 * w};
    case engine::LineStyle::Dotted: return {0, 3 * w};
    case engine::LineStyle::Solid: break;
  }
  return {};
}

}  // namespace linewright::geometry
