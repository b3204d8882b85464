// Where each ruling's marks lie in the content area: the rule the canvas draws from.

#include <gtest/gtest.h>

#include <algorithm>

#include "src/geometry/ruling_geometry.h"

using namespace linewright;
using engine::LineStyle;
using engine::RulingKind;
using geometry::RulingArea;
using geometry::RulingMarks;

namespace {

// A4 with 20 mm margins and 10 mm spacing: 170 x 257 mm, 25 rows at 0, 10, ..., 240.
constexpr RulingArea A4_PLAIN{170, 257, 10, 0, 0};

std::size_t count(const RulingMarks& m, LineStyle style, bool vertical) {
  return std::size_t(std::count_if(m.lines.begin(), m.lines.end(), [&](const geometry::RulingLine& l) {
    return l.style == style && (l.x0 == l.x1) == vertical && !l.marginRule;
  }));
}

TEST(RulingGeometryTest, EachKindPlacesItsMarksOnTheSpacingGrid) {
  struct Case {
    RulingKind kind;
    std::size_t solidAcross, dashedAcross, columns, dots;
  };
  const Case cases[] = {
      {RulingKind::Lines, 25, 0, 0, 0},
      {RulingKind::SquaredGrid, 25, 0, 18, 0},  // columns at 0, 10, ..., 170
      {RulingKind::DotGrid, 0, 0, 0, 18 * 25},
      {RulingKind::Handwriting, 24, 12, 0, 0},  // 12 groups of top, midline and baseline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::rulingKindName(c.kind)));
    engine::Ruling ruling;
    ruling.kind = c.kind;
    const RulingMarks m = geometry::rulingMarks(ruling, A4_PLAIN);
    EXPECT_EQ(count(m, LineStyle::Solid, false), c.solidAcross);
    EXPECT_EQ(count(m, LineStyle::Dashed, false), c.dashedAcross);
    EXPECT_EQ(count(m, LineStyle::Solid, true), c.columns);
    EXPECT_EQ(m.dotX.size() * m.dotY.size(), c.dots);
    for (const auto& line : m.lines) {
      EXPECT_GE(line.y0, 0);
      EXPECT_LE(line.y1, 257);
      EXPECT_LE(line.x1, 170 + 1e-9);
    }
  }
}

TEST(RulingGeometryTest, HandwritingGroupsAndDotsAreExactlyPlaced) {
  engine::Ruling ruling;
  ruling.kind = RulingKind::Handwriting;
  const RulingMarks hand = geometry::rulingMarks(ruling, {170, 257, 8, 5, 0});
  ASSERT_GE(hand.lines.size(), 6u);
  // First group: top at the start offset, the midline half a spacing below, the baseline a spacing
  // below; the next group's top one spacing below that baseline.
  EXPECT_DOUBLE_EQ(hand.lines[0].y0, 5);
  EXPECT_DOUBLE_EQ(hand.lines[1].y0, 9);
  EXPECT_EQ(hand.lines[1].style, LineStyle::Dashed);
  EXPECT_DOUBLE_EQ(hand.lines[2].y0, 13);
  EXPECT_DOUBLE_EQ(hand.lines[3].y0, 21);

  ruling.kind = RulingKind::DotGrid;
  ruling.weight = 1.0;
  const RulingMarks dots = geometry::rulingMarks(ruling, {170, 257, 5, 0, 0});
  ASSERT_EQ(dots.dotX.size(), 35u);  // 0, 5, ..., 170
  for (std::size_t k = 0; k < dots.dotX.size(); ++k) EXPECT_NEAR(dots.dotX[k], 5.0 * double(k), 1e-9);
  EXPECT_NEAR(dots.dotDiameter, 2 / 2.83465, 1e-6);  // twice the weight
}

TEST(RulingGeometryTest, MarginRuleOffsetsAndEmptyAreas) {
  engine::Ruling ruling;
  ruling.marginRule.enabled = true;
  ruling.marginRule.distance = 20;
  RulingMarks m = geometry::rulingMarks(ruling, {170, 257, 10, 12, 7});
  const auto rule = std::find_if(m.lines.begin(), m.lines.end(), [](const auto& l) { return l.marginRule; });
  ASSERT_NE(rule, m.lines.end());
  EXPECT_DOUBLE_EQ(rule->x0, 20);
  EXPECT_DOUBLE_EQ(rule->y0, 12);   // from the first row
  EXPECT_DOUBLE_EQ(rule->y1, 250);  // to the end offset
  EXPECT_DOUBLE_EQ(m.lines.front().y0, 12);  // offsets keep their meaning

  ruling.marginRule.distance = 171;  // outside the content area: not drawn
  m = geometry::rulingMarks(ruling, A4_PLAIN);
  EXPECT_TRUE(std::none_of(m.lines.begin(), m.lines.end(), [](const auto& l) { return l.marginRule; }));

  for (const RulingArea& empty : {RulingArea{170, 257, 0, 0, 0}, RulingArea{170, 257, -5, 0, 0},
                                  RulingArea{170, 20, 10, 15, 0}, RulingArea{0, 257, 10, 0, 0}}) {
    const RulingMarks none = geometry::rulingMarks(ruling, empty);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_TRUE(none.dotX.empty() || none.dotY.empty());
  }
}

}  // namespace
