#pragma once
// The command-line tool's subcommands. Each takes the words after its name and returns the exit code.

#include <string>
#include <vector>

namespace linewright::cli {

using Args = std::vector<std::string>;

int runInvoke(const Args& args);
int runFonts(const Args& args);
// check-qr < ARGS.json: the scan verdict of one code; exit 0 scans, 3 does not, 1 bad input.
int runCheckQr(const Args& args);

}  // namespace linewright::cli
