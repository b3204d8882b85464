#pragma once
// Where the writing lines of a page lie, for every ruling, in one place for the PDF build and the
// canvas. Plain single-precision arithmetic in points with the engine's factor (2.83465 per mm),
// page coordinates from the lower-left corner, y upwards, like the rest of the page geometry.
//
// The ruled region runs from `line_start_offset` below the top margin down to `line_end_offset`
// above the bottom margin, across the content area. Its rows are the rows ruled lines have
// always had: the first at the region's top, one every spacing below, as many as the region's
// height holds whole spacings (truncated), so the space below the last row is at least one
// spacing; a row below the page's bottom edge ends them.
//
// - lines: one line per row, from the content area's left edge to its right edge.
// - dots: a dot on every row at every column; columns start at the content area's left edge, one
//   every spacing, up to and including its right edge. A dot is a round-capped zero-length
//   stroke of twice the weight, so its diameter is 2 x weight. The style does not apply to dots.
// - squares: the rows' lines as for lines, and a vertical line at every column from the first
//   row down to the last.
// - handwriting: the rows taken in pairs; the first of a pair is a group's top line, the second
//   its baseline, and a dashed midline lies halfway between them (half a spacing above the
//   baseline). The next group's top line lies one spacing below the baseline, so a group is as
//   tall as the spacing with a gap of one spacing under it (the descenders' room), the
//   proportions of school ruling. A last unpaired row is left empty.
// - the margin rule, over any ruling: a vertical line `distance` mm right of the content area's
//   left edge, from the first row (or group top line) down to the last row (or baseline), in its
//   own colour, solid, at the ruling's weight. It is left out when there are no rows or when it
//   would lie beyond the content area's right edge.
//
// Line styles (lengths scale with the weight w, the pattern starts at each line's start):
// solid; dashed: dashes of 6w with gaps of 4w, flat ends; dotted: round dots of diameter w every
// 3w (zero-length dashes with round caps). Handwriting midlines are always dashed; the chosen
// style draws the top lines and baselines.

#include <cstdint>
#include <optional>
#include <vector>

#include "src/geometry/print_geometry.h"
#include "src/payload/template_data.h"

namespace linewright::geometry {

// A spacing so small that the page would be a solid block of ink stops the ruling at these counts.
inline constexpr std::uint64_t MAX_RULED_ROWS = 2000;
inline constexpr std::uint64_t MAX_RULED_COLUMNS = 2000;
inline constexpr std::uint64_t MAX_RULED_DOTS = 100'000;

struct RulingLayout {
  // The region's height and the two offsets together, pt: offsets beyond the height are an error
  // the PDF build reports ("Line offsets ... exceed usable page height ...") and nothing is laid out.
  float usablePt = 0;
  float offsetsPt = 0;
  bool offsetsExceed() const { return offsetsPt > usablePt; }

  float leftPt = 0, rightPt = 0;  // the content area's left and right edges
  float spacingPt = 0;             // between rows, and between columns
  std::vector<float> rows;         // y of each row, top to bottom
  std::vector<float> columns;      // x of each column, left to right (dots and squares only)
  std::vector<float> midlines;     // y of each handwriting midline, top to bottom
  bool hasMarginRule = false;
  float marginRuleXPt = 0;
  float marksTopPt = 0, marksBottomPt = 0;  // first and last row: the span of verticals and the margin rule
};

// The layout of a ruling on paper of size `page` with these margins (mm), line spacing (mm) and
// line offsets (mm, none counts as 0). Counts are bounded by the limits above (dots: whole rows
// are left out once the next would pass MAX_RULED_DOTS).
RulingLayout rulingLayout(engine::PageSize page, const engine::Margins& margins, double lineSpacing,
                          std::optional<double> lineStartOffset, std::optional<double> lineEndOffset,
                          const engine::Ruling& ruling);
// The same for a payload's page.
RulingLayout rulingLayout(const engine::TemplateData& page);

// Dash pattern lengths in points for a line of `weight` points: {on, off}; {0, 0} for solid.
struct DashPattern {
  float on = 0, off = 0;
};
DashPattern dashPattern(engine::LineStyle style, double weight);

}  // namespace linewright::geometry
