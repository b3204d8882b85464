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
// The list label of a text element: its text (or `emptyLabel`), " (", the size and "pt)".
QString textListLabel(const document::TextElement& text, const QString& emptyLabel);
// "{imageWord} ({kb} KB)" with the data size in KB rounded.
QString imageListLabel(const document::ImageElement& image, const QString& imageWord);

}  // namespace linewright::ui
