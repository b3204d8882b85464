#pragma once
// The command-line tool's subcommands. Each takes the words after its name and returns the exit code.

#include <string>
#include <vector>

namespace linewright::cli {

using Args = std::vector<std::string>;

int runInvoke(const Args& args);
int runFonts(const Args& args);

}  // namespace linewright::cli
