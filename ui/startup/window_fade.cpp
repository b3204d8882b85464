/*
 * Checks the motion rules first, and only when the fade may run passes the widget to runEntrance
 * for MAIN_WINDOW_FADE_MS.
 */
#include "ui/startup/window_fade.h"

#include "ui/startup/overlay_screen.h"
#include "ui/theme/motion.h"

namespace linewright::ui {

void fadeInMainWindow(QWidget* content, MotionMode mode, bool systemReducedMotion) {
  if (!motionEffectRuns(MotionEffect::MainWindowFadeIn, mode, systemReducedMotion)) return;
  runEntrance(content, MAIN_WINDOW_FADE_MS);
}

}  // namespace linewright::ui
