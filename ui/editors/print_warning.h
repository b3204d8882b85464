#pragma once
// The note a text element gets when some of its characters cannot be printed: no font of its
// fallback chain has them, so the page leaves them out. The text editor shows it under the text
// field and the element list marks the element with it.

#include <QString>
#include <string>

#include "ui/editors/scan_verdict.h"

namespace linewright::ui {

// "2 characters cannot be printed in Open Sans: U+E000, U+10FFFF" through the catalogue
// ("textEditor.cannotPrintOne" for one character, "textEditor.cannotPrintMany" otherwise), the
// engine's English as fallback; the engine's reason when a font file cannot be read; empty when
// every character prints.
QString unprintableTextNote(const std::string& font, const std::string& text, const VerdictLookup& lookup);

}  // namespace linewright::ui
