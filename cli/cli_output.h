#pragma once
// Where a subcommand's output goes: a file (replaced in one step), a pipe or device (written as it
// is), or standard output for "-"; never over the file the subcommand reads from.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/file_kinds.h"
#include "src/core/result.h"

namespace linewright::cli {

// The output name that means standard output.
inline constexpr const char* STANDARD_OUTPUT_NAME = "-";

// Where the bytes went, for the line that reports them.
struct WrittenOutput {
  std::string name;  // as given ("-" for standard output)
  bool standardOutput = false;
  document::OutputTarget target;  // unless standardOutput
};

// Refuses an output that is the input file itself (the same file also through hard or symbolic
// links: device and inode are compared). `input` describes it, e.g. "the template file being
// rendered". Failure: "Cannot write OUT: it is INPUT-DESCRIPTION (INPUT); choose another output
// with OPTION".
Status refuseInputAsOutput(const std::string& out, const std::string& input, const std::string& description,
                           const std::string& option);
// The same for a file read as standard input (a regular file redirected with "<").
Status refuseStandardInputAsOutput(const std::string& out, const std::string& option);

// Writes all of `bytes` to `out` ("-": standard output). Failure: "Cannot write OUT: REASON", or
// "Cannot write to standard output: REASON".
Result<WrittenOutput> writeOutput(const std::string& out, std::string_view bytes);

// The report on standard error: "Wrote OUT (N bytes)" for a file, which then holds exactly those
// bytes; "Wrote N bytes to standard output"; "Wrote N bytes to OUT (a pipe)", "(a device)", ...
std::string wroteLine(const WrittenOutput& written, std::size_t bytes);

}  // namespace linewright::cli
