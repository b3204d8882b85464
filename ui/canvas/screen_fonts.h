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
// Pixel size of printFont: text that must land where the page prints it is drawn with this face
// and the painter scaled by (wanted pixel size / PRINT_FONT_PX), since a face's pixel size is whole.
inline constexpr double PRINT_FONT_PX = 256.0;
// The face for `fontName` at PRINT_FONT_PX without hinting or kerning: advances and outlines as the
// font file gives them, so a line of text is exactly as long as the page prints it at any zoom. A
// standard PDF name is asked for by its base family alone ("Helvetica", "Times", "Courier"), so the
// system substitutes it as it does for the PDF reader.
QFont printFont(std::string_view fontName);
// The family registered for a custom font value (loading its file once); empty when the file is
// missing or unreadable. Standard names give their first screen family.
QString screenFamily(std::string_view fontName);
// Loads every custom family now (the font list shows all of them).
void loadAllCustomFamilies();
// Registers the program's own face of a writing system ("Noto Sans JP", one of the text fallback
// families) so that interface text in that script is drawn on systems that have no face for it;
// the registered family, empty when the file is missing.
QString registerScriptFamily(std::string_view family);

}  // namespace linewright::ui
