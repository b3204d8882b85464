#pragma once
// Text on screen in its real face: the standard PDF font names map to common system families,
// and the custom families are loaded from the program's TrueType files into the application's
// font database the first time they are needed.

#include <QFont>
#include <QString>
#include <string_view>

namespace linewright::ui {

// The face for a text element's `font` value at `pixelSize`: bold when the name contains
// "Bold", italic when it contains "Oblique" or "Italic"; an unknown family falls back to sans-serif.
QFont screenFont(std::string_view fontName, double pixelSize);
// The family registered for a custom font value (loading its file once); empty when the file is
// missing or unreadable. Standard names give their first screen family.
QString screenFamily(std::string_view fontName);
// Loads every custom family now (the font list shows all of them).
void loadAllCustomFamilies();

}  // namespace linewright::ui
