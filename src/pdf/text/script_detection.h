#pragma once
// The PDF build's warning about text in scripts the built-in fonts may not cover; the detector
// itself is src/core/scripts.h.

#include <string_view>

#include "src/core/scripts.h"

namespace linewright::engine::pdf {

using engine::detectScripts;
using engine::isCjkChar;
using engine::nonLatinWarning;
using engine::ScriptFlags;

// The log target of the text and watermark drawing steps.
inline constexpr std::string_view TEXT_LOG_TARGET = "linewright::pdf::generator";

// Writes nonLatinWarning() as a WARN line when the text holds Arabic, CJK or Cyrillic; never fails.
void warnAboutNonLatinText(std::string_view utf8, std::string_view context);

}  // namespace linewright::engine::pdf
