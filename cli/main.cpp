// linewright-cli: the engine and the document without a window.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_document.h"
#include "cli/gui_application.h"
#include "src/core/out_of_memory.h"
#include "src/image/gui_imaging.h"
#include "src/log/log.h"

namespace {

// Qt's own notices (for example about the runtime folder of the offscreen platform) are not the
// tool's output; they go to the engine log under the target "qt" at debug level. Qt is only there
// once the picture module is loaded, which then routes them here.
void routeQtMessage(const char* message) { linewright::log::debug("qt", message); }

struct Subcommand {
  const char* name;
  const char* usage;
  int (*run)(const linewright::cli::Args&);
};

// Subcommands in the order --help lists them.
const Subcommand SUBCOMMANDS[] = {
    {"invoke", "invoke COMMAND [--out FILE]   run an engine command; JSON arguments on standard input",
     linewright::cli::runInvoke},
    {"fonts", "fonts                          list the 57 fonts and whether each custom font file is found", linewright::cli::runFonts},
    {"check-qr", "check-qr < ARGS.json          will a QR code scan when printed? (generate_qr_code's arguments)",
     linewright::cli::runCheckQr},
    {"render", "render TEMPLATE.json [-o PDF] [--page-size SIZE]\n"
               "                                build the PDF of a template file, on SIZE paper if given",
     linewright::cli::runRender},
    {"presets", "presets                       list the built-in presets with their descriptions",
     linewright::cli::runPresets},
    {"preset", "preset NAME [-o FILE.json]    write a built-in preset as a template file", linewright::cli::runPreset},
    // further subcommands
};

void printHelp() {
  std::printf(
      "linewright-cli %s - the Linewright engine without a window\n\n"
      "Usage: linewright-cli SUBCOMMAND [ARGS...]\n\n"
      "Subcommands:\n",
      LINEWRIGHT_VERSION_TEXT);
  for (const auto& s : SUBCOMMANDS) std::printf("  %s\n", s.usage);
  std::printf(
      "\nOptions:\n"
      "  -h, --help      show this help\n"
      "  -V, --version   show the version\n\n"
      "invoke answers with the command's JSON value on standard output (exit 0), or writes the\n"
      "answer's bytes or text to FILE with --out; a failure prints the error alone on standard\n"
      "error and exits 1. Log lines go to standard error; LINEWRIGHT_LOG sets the filter\n"
      "(default \"info\"), NO_COLOR=1 removes colour.\n\n"
      "Output (-o, --out): \"-\" is standard output (render then reports \"Wrote N bytes to standard\n"
      "output\" on standard error). A file is replaced only once it is complete; a pipe or a device\n"
      "(/dev/null, /dev/stdout) is written as it is, never replaced, and a pipe that no program reads\n"
      "from is refused. A folder, a disk device, a socket, a symbolic link to a missing file and, for\n"
      "render, the template file itself are refused with a message naming the file.\n\n"
      "render --page-size prints the template on a4, letter (US Letter), legal (US Legal), a5 or\n"
      "b5 (JIS) paper instead of the size its file names; its elements keep their distance from the\n"
      "content area's top-left corner, and one that would leave the content area is moved inside\n"
      "(with a warning).\n\n"
      "check-qr prints the verdict and its reason, then a line of codes for scripts, and exits 0\n"
      "when the code scans, 3 when it does not (or only at a larger size), 1 on bad input.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // An allocation failure that nothing caught, on any thread, still ends with a message and exit 1.
  linewright::exitOnUncaughtOutOfMemory("linewright-cli");
  linewright::log::initFromEnvironment();
  linewright::engine::setQtMessageSink(routeQtMessage);
  // No application object up front: image decoding, drawing into images and the commands'
  // workers run without one; a command that draws SVG text makes it (gui_application.h).
  const linewright::cli::ApplicationScope scope(argc, argv);
  if (argc < 2) {
    printHelp();
    return 2;
  }
  const std::string first = argv[1];
  if (first == "-h" || first == "--help" || first == "help") {
    printHelp();
    return 0;
  }
  if (first == "-V" || first == "--version") {
    std::printf("linewright-cli %s\n", LINEWRIGHT_VERSION_TEXT);
    return 0;
  }
  for (const auto& s : SUBCOMMANDS) {
    if (first == s.name) {
      try {
        return s.run(linewright::cli::Args(argv + 2, argv + argc));
      } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "linewright-cli %s: %s\n", s.name, linewright::notEnoughMemory("finish it").c_str());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "Unknown subcommand '%s'. Run 'linewright-cli --help' for the list.\n", first.c_str());
  return 2;
}
