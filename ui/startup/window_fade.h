#pragma once
// The main window's entrance once the start-up sequence has finished.

#include "ui/preferences/preference_rules.h"

class QWidget;

namespace linewright::ui {

// Fades `content` (the main window's central widget) in over 0.22 s; nothing happens in reduce
// mode or when the system asks for reduced motion. Returns at once.
void fadeInMainWindow(QWidget* content, MotionMode mode, bool systemReducedMotion);

}  // namespace linewright::ui
