#pragma once
// Where the marks of a ruling lie in the content area: the one rule the page and the canvas both
// draw from. Millimetres, x from the content area's left edge, y downwards from its top edge.
//
// The ruled region runs from the start offset below the top of the content area to the end offset
// above its bottom; the spacing fits floor((height - start - end) / spacing) rows into it, row j at
// start + j x spacing.
//   Lines:        one line per row across the width.
//   Squared grid: the rows' lines, and columns at every spacing from the left edge (x = k x spacing
//                 while within the width) running from the first row to the last.
//   Dot grid:     a dot where every row meets every column.
//   Handwriting:  groups of three lines, as school ruling has them: a top line, a dashed midline
//                 half a spacing below it and a baseline one spacing below the top line, then a
//                 gap of one spacing (room for descenders and ascenders) before the next group's
//                 top line; groups start at the first row and stop where a whole group no longer fits.
//   Margin rule:  a vertical line at its distance from the left edge, over the whole ruled region
//                 (only where the distance lies within the width).

#include <vector>

#include "src/payload/page_format.h"

namespace linewright::geometry {

// Dash pattern of dashed lines and the pitch of dotted ones, mm, whatever the weight.
inline constexpr double DASH_ON_MM = 2.0, DASH_OFF_MM = 1.5;
inline constexpr double DOT_PITCH_MM = 1.0;

struct RulingLine {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // mm
  engine::LineStyle style = engine::LineStyle::Solid;
  bool marginRule = false;  // drawn in the margin rule's colour
};

struct RulingMarks {
  std::vector<RulingLine> lines;
  std::vector<double> dotX, dotY;  // centres: every dotX with every dotY
  double dotDiameter = 0;          // mm
};

struct RulingArea {
  double width = 0, height = 0;  // the content area, mm
  double spacing = 10;           // mm
  double startOffset = 0, endOffset = 0;  // mm
};

// The row offsets of the ruled region (empty for a spacing that is not positive or finite).
std::vector<double> rulingRows(const RulingArea& area);
// Every mark of `ruling` in `area`.
RulingMarks rulingMarks(const engine::Ruling& ruling, const RulingArea& area);
// Line weight in mm (points / 2.83465).
double lineWeightMm(double weightPt);

}  // namespace linewright::geometry
