/*
 * Sends a subcommand's bytes to their output and reports where they went. The two refuse functions
 * run before any work so that an output never lands on the file being read. writeOutput then
 * writes "-" straight to descriptor 1 and any other name through document::writeOutputFile.
 * wroteLine turns the resulting WrittenOutput into the line printed on standard error.
 */
#include "cli/cli_output.h"

#include <cstdio>

#include "document/atomic_file.h"

namespace linewright::cli {

namespace {

constexpr int STANDARD_INPUT_FD = 0;
constexpr int STANDARD_OUTPUT_FD = 1;

}  // namespace

Status refuseInputAsOutput(const std::string& out, const std::string& input, const std::string& description,
                           const std::string& option) {
  // "-" names no file, so standard output is never compared with the input.
  if (out == STANDARD_OUTPUT_NAME || !document::sameFile(out, input)) return {};
  return fail("Cannot write " + out + ": it is " + description + " (" + input + "); choose another output with " +
              option);
}

Status refuseStandardInputAsOutput(const std::string& out, const std::string& option) {
  // Only a regular file is compared with the file behind standard input; any other kind of output
  // passes.
  if (out == STANDARD_OUTPUT_NAME || document::fileKindOf(out) != document::FileKind::Regular ||
      !document::sameFileAsDescriptor(out, STANDARD_INPUT_FD)) {
    return {};
  }
  return fail("Cannot write " + out + ": it is the file standard input is read from; choose another output with " +
              option);
}

Result<WrittenOutput> writeOutput(const std::string& out, std::string_view bytes) {
  WrittenOutput written;
  written.name = out;
  if (out == STANDARD_OUTPUT_NAME) {
    written.standardOutput = true;
    // Writing to the descriptor bypasses stdout's buffer, so flushing first keeps earlier printf
    // output ahead of these bytes.
    std::fflush(stdout);  // anything printed before goes first
    if (Status sent = document::writeToDescriptor(STANDARD_OUTPUT_FD, bytes); !sent) {
      return fail("Cannot write to standard output: " + sent.error());
    }
    return written;
  }
  auto target = document::writeOutputFile(out, bytes);
  if (!target) return fail("Cannot write " + out + ": " + target.error());
  written.target = std::move(target).value();
  return written;
}

std::string wroteLine(const WrittenOutput& written, std::size_t bytes) {
  const std::string count = std::to_string(bytes) + " bytes";
  if (written.standardOutput) return "Wrote " + count + " to standard output";
  using Way = document::OutputTarget::Way;
  switch (written.target.way) {
    case Way::NewFile:
    case Way::ReplaceFile: return "Wrote " + written.name + " (" + count + ")";
    case Way::Pipe: return "Wrote " + count + " to " + written.name + " (a pipe)";
    case Way::Device: return "Wrote " + count + " to " + written.name + " (a device)";
    case Way::Descriptor:
      return "Wrote " + count + " to " + written.name + " (" +
             document::descriptorDescription(written.target.descriptor) + ")";
    case Way::OpenedFile: return "Wrote " + count + " to " + written.name + " (a file another program holds open)";
  }
  // This line is reached only if target.way holds a value that none of the cases above return for.
  return "Wrote " + count + " to " + written.name;
}

}  // namespace linewright::cli
