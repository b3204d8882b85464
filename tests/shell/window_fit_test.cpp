// The window's size on screens of every size, and the sidebars' share of its width.

#include <gtest/gtest.h>

#include "ui/shell/window_fit.h"

using namespace linewright::ui;

namespace {

// Each case expects the start size to be 1200 x 800 cut down to the available area in each
// dimension, and the least size to be 1024 x 640 cut the same way. For example, 1366 x 728 starts
// at 1200 x 728, 1024 x 740 starts at 1024 x 740, and 1000 x 600 gives 1000 x 600 for both. An
// empty QSize, where no screen is known, gets both defaults whole.
TEST(WindowFitTest, OpensWithinTheScreenAndShrinksTo1024By640) {
  struct Case {
    const char* screen;
    QSize available, start, least;
  };
  const Case cases[] = {
      {"1920 x 1080 with a panel", {1920, 1040}, {1200, 800}, {1024, 640}},
      {"1366 x 768 laptop", {1366, 728}, {1200, 728}, {1024, 640}},
      {"1024 x 768", {1024, 740}, {1024, 740}, {1024, 640}},
      {"2560 x 1440 at scale 2", {1280, 692}, {1200, 692}, {1024, 640}},
      {"a screen smaller than the least size", {1000, 600}, {1000, 600}, {1000, 600}},
      {"no screen known", {}, {1200, 800}, {1024, 640}},
  };
  for (const Case& c : cases) {
    // The screen's label is added to any failure message from the two checks below, so a failing
    // row can be told apart from the others.
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(startWindowSize(c.available), c.start);
    EXPECT_EQ(leastWindowSize(c.available), c.least);
  }
}

// At 1920 the width beyond 1200 is 720, and an eighth of that is 90, so 250 becomes 340 and 480 +
// 90 is held at 500. At 1024 both 250s lose 18, while 500 and 150 become 314 and 150. From 860
// down, the expected widths leave 560 px for the rest (860 - 150 - 150, 800 - 240). At 700 the
// kept sidebar still gets 150.
TEST(WindowFitTest, SidebarsGrowOnWideWindowsNarrowThenCollapseOnSmallOnes) {
  struct Case {
    const char* what;
    SidebarRequest request;
    SidebarPlan plan;
  };
  using S = SidebarSide;
  const Case cases[] = {
      {"the user's widths at 1200", {1200, 250, 250, true, true, S::Right}, {250, 250}},
      {"grown by an eighth of 720 at 1920", {1920, 250, 250, true, true, S::Right}, {340, 340}},
      {"never wider than 500", {1920, 480, 200, true, true, S::Right}, {500, 290}},
      {"narrowed alike at 1024", {1024, 250, 250, true, true, S::Right}, {232, 232}},
      {"a wide one gives most at 1024", {1024, 500, 150, true, true, S::Right}, {314, 150}},
      {"both at their least", {860, 250, 250, true, true, S::Right}, {150, 150}},
      {"the left collapses first", {800, 250, 250, true, true, S::Right}, {0, 240}},
      {"unless it was opened last", {800, 250, 250, true, true, S::Left}, {240, 0}},
      {"the one kept is never under its least", {700, 250, 250, true, true, S::Right}, {0, 150}},
      {"a closed sidebar stays closed on a wide window", {1920, 250, 250, false, true, S::Right}, {0, 340}},
      {"the only one open is kept", {700, 250, 250, true, false, S::Right}, {150, 0}},
      {"both closed", {1024, 250, 250, false, false, S::Left}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SidebarPlan plan = planSidebars(c.request);
    EXPECT_EQ(plan.left, c.plan.left);
    EXPECT_EQ(plan.right, c.plan.right);
    // The canvas keeps its room whenever at most one sidebar is at its least.
    if (plan.left + plan.right > SIDEBAR_LEAST_WIDTH)
      EXPECT_GE(c.request.windowWidth - plan.left - plan.right, CANVAS_LEAST_WIDTH);
  }
}

}  // namespace
