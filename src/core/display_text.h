#pragma once
// Outside text (font names, QR data, file contents, paths) shown inside a log line or a message.
// A value from a file must not forge a second log line, drive the terminal with escape sequences
// or flood the output, so it is shown escaped and cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace linewright::engine {

// The default number of characters shown of one outside value.
inline constexpr std::size_t DISPLAY_LIMIT = 200;

// `text` (UTF-8) with control characters (C0, DEL, C1), bidirectional overrides and isolates, line
// and paragraph separators written as escapes (\n, \t, \u001B, ...), bytes that are not UTF-8 as
// \xNN, and cut after `limit` characters with "…" and the whole length in bytes appended.
std::string displayText(std::string_view text, std::size_t limit = DISPLAY_LIMIT);
// displayText in double quotes, with quotes and backslashes inside escaped.
std::string displayQuoted(std::string_view text, std::size_t limit = DISPLAY_LIMIT);
// The first `limit` characters of UTF-8 `text`, with "…" when there was more; control characters
// become spaces, so a short label for a value stays on its line.
std::string leadingCharacters(std::string_view text, std::size_t limit);
// The shortest decimal text that reads back as `value` (10, 0.5, 1e+300); "NaN", "Infinity".
std::string displayNumber(double value);

}  // namespace linewright::engine
