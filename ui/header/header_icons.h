#pragma once
// Small symbols of the header's settings controls, drawn at run time so they follow the palette.

#include <QColor>
#include <QIcon>

namespace linewright::ui {

// Each icon: `color` when not chosen, `chosenColor` when chosen (the button is checked).
QIcon sunIcon(const QColor& color, const QColor& chosenColor);
// A sun whose right half is a dashed half-circle, with a half-filled centre.
QIcon autoThemeIcon(const QColor& color, const QColor& chosenColor);
QIcon moonIcon(const QColor& color, const QColor& chosenColor);

}  // namespace linewright::ui
