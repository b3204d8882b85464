/*
 * Each line between line feeds is escaped and cut by engine::displayText, then the lines are
 * joined again; printError writes the result and a line feed to standard error.
 */
#include "cli/cli_messages.h"

#include <cstdio>

#include "src/core/display_text.h"

namespace linewright::cli {

namespace {
constexpr std::size_t LINE_LIMIT = 2000;
}

std::string terminalText(const std::string& message) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = message.find('\n', start);
    // On the last line end is npos, so end - start is huge and substr clamps it to the rest of the
    // message.
    out += engine::displayText(std::string_view(message).substr(start, end - start), LINE_LIMIT);
    if (end == std::string::npos) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

void printError(const std::string& message) {
  const std::string text = terminalText(message) + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace linewright::cli
