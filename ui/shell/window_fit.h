#pragma once
// How the main window fits the screen it opens on, and how the two sidebars share its width.
// Logical pixels throughout.
//
// The window opens at 1200 x 800 where the screen has room, otherwise at the screen's available
// size, and may be made as small as 1024 x 640 (smaller only on a screen that is smaller still).
// The sidebars keep the widths the user gave them on a 1200 px window and grow by an eighth of
// every pixel beyond that; when the canvas would get less than CANVAS_LEAST_WIDTH they narrow,
// together, down to their least width, and past that one collapses behind its toggle (the left
// one first, unless the user has just opened it). A sidebar the user has closed stays closed.

#include <QSize>

namespace linewright::ui {

inline constexpr int WINDOW_START_WIDTH = 1200, WINDOW_START_HEIGHT = 800;
inline constexpr int WINDOW_LEAST_WIDTH = 1024, WINDOW_LEAST_HEIGHT = 640;
inline constexpr int CANVAS_LEAST_WIDTH = 560;    // px the canvas keeps before sidebars narrow
inline constexpr int SIDEBAR_LEAST_WIDTH = 150;   // px, the least a sidebar narrows to
inline constexpr int SIDEBAR_MOST_WIDTH = 500;    // px, also when grown on a wide window
inline constexpr double SIDEBAR_GROWTH = 0.125;   // of every px of window width beyond 1200

// The size the window opens at on a screen whose free area (without panels) is `available`.
QSize startWindowSize(QSize available);
// The least size the window may be resized to on that screen.
QSize leastWindowSize(QSize available);

enum class SidebarSide { Left, Right };

struct SidebarRequest {
  int windowWidth = WINDOW_START_WIDTH;
  double leftWidth = 250, rightWidth = 250;  // the user's widths (150..500)
  bool leftOpen = true, rightOpen = true;    // false: the user closed it with its toggle
  SidebarSide lastOpened = SidebarSide::Right;  // kept when only one fits
};

struct SidebarPlan {
  int left = 0, right = 0;  // px; 0 while collapsed
  bool leftShown() const { return left > 0; }
  bool rightShown() const { return right > 0; }
  bool operator==(const SidebarPlan&) const = default;
};

SidebarPlan planSidebars(const SidebarRequest& request);

}  // namespace linewright::ui
