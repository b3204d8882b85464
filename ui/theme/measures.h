/*
 * Fixed design measures that every view reads: type sizes and weights, a spacing scale with a
 * lookup by step, corner radii, layered shadow lists, control sizes and the stacking order of
 * layers. All are compile-time constants, so a change here moves every view that uses them.
 */
#pragma once
// Type, spacing, shape, motion and layering measures shared by every view (pixels unless noted).

#include <array>

namespace linewright::ui::measures {

// Type sizes: extra small .. 4x.
inline constexpr int FONT_XS = 12, FONT_SM = 14, FONT_BASE = 16, FONT_LG = 18, FONT_XL = 20, FONT_2XL = 24,
                     FONT_3XL = 30, FONT_4XL = 36;
inline constexpr std::array<int, 5> FONT_WEIGHTS = {400, 500, 600, 700, 800};
inline constexpr double LINE_HEIGHT_TIGHT = 1.25, LINE_HEIGHT_NORMAL = 1.5, LINE_HEIGHT_RELAXED = 1.75;
inline constexpr std::array<double, 4> LETTER_SPACING_EM = {-0.025, 0.0, 0.025, 0.05};
inline constexpr const char* INTERFACE_FONT_FAMILY = "Inter";
inline constexpr const char* MONOSPACE_FAMILIES =
    "\"SF Mono\", Monaco, Inconsolata, \"Fira Code\", \"Fira Mono\", \"Droid Sans Mono\", \"Source Code Pro\", monospace";

// Spacing steps 0..6, 8, 10, 12, 16, 20.
inline constexpr std::array<int, 12> SPACING = {0, 4, 8, 12, 16, 20, 24, 32, 40, 48, 64, 80};
// Spacing by step number (0..6, 8, 10, 12, 16, 20); -1 for another step.
constexpr int spacing(int step) {
  // steps and SPACING are parallel arrays, where the step at index i names SPACING[i], so both
  // must keep the same length and order; spacing(8) finds index 7 and returns 32, while spacing(7)
  // returns -1.
  constexpr std::array<int, 12> steps = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i] == step) return SPACING[i];
  }
  return -1;
}

inline constexpr int RADIUS_SM = 4, RADIUS_MD = 8, RADIUS_LG = 12, RADIUS_XL = 16, RADIUS_2XL = 24;
inline constexpr int RADIUS_FULL = 9999;

struct Shadow {
  int x, y, blur, spread;
};
// Each array lists the shadows drawn together, as x and y offset, blur and spread; a negative
// spread shrinks the shadow below the element's size.
inline constexpr Shadow SHADOW_SM[] = {{0, 1, 2, 0}};
inline constexpr Shadow SHADOW_MD[] = {{0, 4, 6, -1}, {0, 2, 4, -1}};
inline constexpr Shadow SHADOW_LG[] = {{0, 10, 15, -3}, {0, 4, 6, -2}};
inline constexpr Shadow SHADOW_XL[] = {{0, 20, 25, -5}, {0, 10, 10, -5}};
inline constexpr Shadow SHADOW_2XL[] = {{0, 25, 50, -12}};
inline constexpr int FOCUS_RING_WIDTH = 3;  // accent (or error) at 30 %

inline constexpr int FOCUS_OUTLINE_WIDTH = 2, FOCUS_OUTLINE_OFFSET = 2;
// headerControlMinHeight scales this value by 0.8 and by the control scale.
inline constexpr int MIN_TOUCH_TARGET = 44;
inline constexpr int BUTTON_PADDING_X = 16, BUTTON_PADDING_Y = 8, BUTTON_FONT = 14, BUTTON_RADIUS = 8;
inline constexpr int FIELD_PADDING_X = 12, FIELD_PADDING_Y = 8, FIELD_BORDER = 1, FIELD_RADIUS = 8, FIELD_FONT = 16;

// Layers, bottom to top; only the order matters.
enum class Layer : int {
  // StartupMute is the topmost value, above both Splash and IntroVideo.
  Content = 0, Raised = 10, Dropdown = 100, Sticky = 200, Overlay = 300, Modal = 400, Popup = 500,
  Tooltip = 600, IntroVideo = 8000, Splash = 9999, StartupMute = 10000
};

// Main window.
inline constexpr int SIDEBAR_BORDER = 1, SIDEBAR_SHADOW_BLUR = 8, SIDEBAR_SCROLLBAR = 8;
inline constexpr int SECTION_PADDING_Y = 20, SECTION_PADDING_X = 16, SECTION_HEADING_FONT = 16,
                     SECTION_HEADING_GAP = 16;
inline constexpr int CANVAS_HEADER_PADDING_Y = 12, CANVAS_HEADER_PADDING_X = 16, CANVAS_REGION_PADDING = 16,
                     CANVAS_AREA_RADIUS = 8;
// The style sheet writes its 6 px track, its 18 and 16 px thumbs and the 62 px header button
// height as literals, so changing these constants alone leaves the sheet's sizes as they are.
inline constexpr int SLIDER_TRACK = 6, SLIDER_THUMB = 18, ZOOM_SLIDER_THUMB = 16;
inline constexpr int DELETE_BUTTON = 24, MESSAGE_DISMISS_BUTTON = 44, HEADER_BUTTON_MIN_HEIGHT = 62;  // 1.4 x 44
inline constexpr int PALETTE_BUTTON_MIN_HEIGHT = 44, PALETTE_HOVER_SHIFT = 2;
inline constexpr int DIALOG_RADIUS = 12, DIALOG_PADDING = 24, DIALOG_MAX_WIDTH = 500, DIALOG_BUTTON_MIN_WIDTH = 80,
                     DIALOG_BUTTON_GAP = 12;

}  // namespace linewright::ui::measures
