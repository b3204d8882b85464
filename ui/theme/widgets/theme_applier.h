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
// Applies the palette, the interface font and the style sheet of `theme` to the application.
void applyTheme(QApplication& app, ResolvedTheme theme);
// The same without the interface font. Choosing the font reads the whole font database, which
// the start-up splash has a worker read ahead; at start-up the font follows a moment later.
void applyThemeColours(QApplication& app, ResolvedTheme theme);
// Inter for the interface when it is installed; otherwise the system's interface font stays.
void applyInterfaceFont(QApplication& app);

}  // namespace linewright::ui
