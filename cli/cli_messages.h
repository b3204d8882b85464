#pragma once
// What the tool prints on the terminal. Messages may quote text from the files it was given, so
// every line is shown with control characters escaped and cut to a length a terminal can take.

#include <string>

namespace linewright::cli {

// Writes `message` and a line feed on standard error; its own line breaks are kept, each line is
// escaped and cut (engine::displayText with a limit of 2000 characters).
void printError(const std::string& message);
// The same text, as printError writes it (without the final line feed).
std::string terminalText(const std::string& message);

}  // namespace linewright::cli
