#pragma once
// Puts a palette on the whole interface at once: the widget palette from the roles and the one
// style sheet built from them.

#include "ui/preferences/preference_rules.h"

class QApplication;
class QPalette;

namespace linewright::ui {

class Palette;

// The Qt palette that matches the roles (window, base, text, highlight, ...).
QPalette qtPaletteFor(const Palette& palette);
// Applies the palette and the style sheet of `theme` to the application.
void applyTheme(QApplication& app, ResolvedTheme theme);

}  // namespace linewright::ui
