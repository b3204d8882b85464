#pragma once
// Texts of the sidebars that follow rules: the localised millimetre unit, the element list's
// labels and the values shown beside the line sliders.

#include <QString>
#include <string>

#include "document/template_document.h"

namespace linewright::ui {

// "mm", "мм" for ru, "مم" for ar; an unknown `code` uses the interface language, then "en".
QString getLocalizedUnit(const QString& code);
// A value to one decimal; "—" when it is not a finite number.
QString sliderValueText(double value);
// The list label of a QR code: its data (or `emptyLabel`) cut to 30 characters plus "...".
QString qrListLabel(const std::string& data, const QString& emptyLabel);
// The list label of a text element: its text (or `emptyLabel`), " (", the size in points as a
// quantity of the interface language (isolated, "24pt") and ")".
QString textListLabel(const document::TextElement& text, const QString& emptyLabel);
// "Image ({kb} KB)" in the interface language, the data size in KB rounded, as an isolated quantity.
QString imageListLabel(const document::ImageElement& image);

}  // namespace linewright::ui
