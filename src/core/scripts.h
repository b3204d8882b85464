#pragma once
// Which non-Latin scripts a text uses: the one detector behind the PDF build's warning lines, the
// export's font warnings and the CJK baseline of the page and the canvas.

#include <string>
#include <string_view>

namespace linewright::engine {

struct ScriptFlags {
  bool arabic = false;
  bool cjk = false;
  bool cyrillic = false;
  bool any() const { return arabic || cjk || cyrillic; }
};

// Flags over the text's Unicode scalar values (malformed UTF-8 counts as no script). CJK is every
// character isCjkChar() takes and the ideographs of Extension B (U+20000-2A6DF).
ScriptFlags detectScripts(std::string_view utf8);
// The characters the page sets on the CJK baseline: U+4E00-9FFF, U+AC00-D7AF, U+3400-4DBF and
// U+3040-30FF.
bool isCjkChar(char32_t ch);

// The warning line for `flags` (scripts in the order Arabic, CJK, Cyrillic), empty when none is set.
// `context` is "text element" or "watermark".
std::string nonLatinWarning(const ScriptFlags& flags, std::string_view context);

}  // namespace linewright::engine
