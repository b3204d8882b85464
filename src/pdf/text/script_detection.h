#pragma once
// Which non-Latin scripts a text uses, and the warning the PDF build writes about them.

#include <string>
#include <string_view>

namespace linewright::engine::pdf {

struct ScriptFlags {
  bool arabic = false;
  bool cjk = false;
  bool cyrillic = false;
  bool any() const { return arabic || cjk || cyrillic; }
};

// The log target of the text and watermark drawing steps.
inline constexpr std::string_view TEXT_LOG_TARGET = "linewright::pdf::generator";

// Flags over the text's Unicode scalar values (malformed UTF-8 counts as no script).
ScriptFlags detectScripts(std::string_view utf8);
// True for U+4E00-9FFF, U+AC00-D7AF, U+3400-4DBF and U+3040-30FF.
bool isCjkChar(char32_t ch);

// The warning line for `flags` (scripts in the order Arabic, CJK, Cyrillic), empty when none is set.
// `context` is "text element" or "watermark".
std::string nonLatinWarning(const ScriptFlags& flags, std::string_view context);

// Writes nonLatinWarning() as a WARN line when the text holds Arabic, CJK or Cyrillic; never fails.
void warnAboutNonLatinText(std::string_view utf8, std::string_view context);

}  // namespace linewright::engine::pdf
