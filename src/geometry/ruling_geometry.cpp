/*
 * Turns a ruling and a content area into the lines and dots to draw. Lengths are in millimetres
 * and y runs downwards. rulingRows gives the row offsets that every kind starts from. rulingMarks
 * takes columns at the same spacing, chooses marks by the ruling's kind and adds the margin rule
 * over the rows. lineWeightMm converts the point weight that sets the dot size.
 */
#include "src/geometry/ruling_geometry.h"

#include <cmath>

#include "src/core/units.h"

namespace linewright::geometry {

namespace {
bool finite(double v) { return std::isfinite(v); }
}  // namespace

double lineWeightMm(double weightPt) { return weightPt / units::PT_PER_MM; }

std::vector<double> rulingRows(const RulingArea& area) {
  std::vector<double> rows;
  if (!finite(area.height) || !finite(area.spacing) || area.spacing <= 0) return rows;
  const double a = finite(area.startOffset) ? area.startOffset : 0;
  const double b = finite(area.endOffset) ? area.endOffset : 0;
  // For height 100, spacing 10 and offsets 5 and 5, floor(90 / 10) = 9 rows at 5, 15, ..., 85; a
  // non-finite offset counts as 0.
  const double count = std::floor((area.height - a - b) / area.spacing);
  // Written as a negated test so that a NaN count, or offsets that leave no room, also give no
  // rows.
  if (!(count > 0)) return rows;
  rows.reserve(std::size_t(count));
  for (std::size_t j = 0; j < std::size_t(count); ++j) rows.push_back(a + double(j) * area.spacing);
  return rows;
}

RulingMarks rulingMarks(const engine::Ruling& ruling, const RulingArea& area) {
  using engine::LineStyle;
  using engine::RulingKind;
  RulingMarks marks;
  const std::vector<double> rows = rulingRows(area);
  if (rows.empty() || !finite(area.width) || area.width <= 0) return marks;
  const double s = area.spacing;
  std::vector<double> columns;
  // The 1e-9 allowance keeps a column on the right edge when the width is a whole number of
  // spacings.
  for (double x = 0; x <= area.width + 1e-9; x += s) columns.push_back(x);
  auto across = [&](double y, LineStyle style) { marks.lines.push_back({0, y, area.width, y, style, false}); };

  switch (ruling.kind) {
    case RulingKind::Lines:
      for (double y : rows) across(y, ruling.style);
      break;
    case RulingKind::SquaredGrid:
      for (double y : rows) across(y, ruling.style);
      if (rows.size() > 1)
        for (double x : columns) marks.lines.push_back({x, rows.front(), x, rows.back(), ruling.style, false});
      break;
    case RulingKind::DotGrid:
      marks.dotX = columns;
      marks.dotY = rows;
      marks.dotDiameter = 2 * lineWeightMm(ruling.weight);
      break;
    case RulingKind::Handwriting:
      // A group takes rows j (top) and j + 1 (baseline) with the midline between; the next group's
      // top line is row j + 2, one spacing below the baseline.
      for (std::size_t j = 0; j + 1 < rows.size(); j += 2) {
        across(rows[j], ruling.style);
        across(rows[j] + s / 2, LineStyle::Dashed);
        across(rows[j + 1], ruling.style);
      }
      break;
  }
  const engine::MarginRule& rule = ruling.marginRule;
  if (rule.enabled && finite(rule.distance) && rule.distance >= 0 && rule.distance <= area.width) {
    // rows.front() is valid here because an empty row list returned earlier.
    const double top = rows.front();
    // The rule runs down to the region's bottom rather than to the last row, and std::max keeps it
    // from ending above its top.
    const double bottom = area.height - (finite(area.endOffset) ? area.endOffset : 0);
    marks.lines.push_back({rule.distance, top, rule.distance, std::max(top, bottom), LineStyle::Solid, true});
  }
  return marks;
}

}  // namespace linewright::geometry
