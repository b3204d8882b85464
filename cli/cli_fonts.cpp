// linewright-cli fonts: the font list and whether each custom family's TrueType file is found.

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli_commands.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"

namespace linewright::cli {

// Any argument gives exit 2, a missing custom font file gives 1, and otherwise the exit is 0. A
// font whose category is "builtin" is never looked up on disk.
int runFonts(const Args& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "fonts takes no arguments\n");
    return 2;
  }
  namespace pdf = linewright::engine::pdf;
  const pdf::FontSearchRoots roots = pdf::defaultFontSearchRoots();
  int missing = 0;
  for (const auto& entry : linewright::engine::AVAILABLE_FONTS) {
    std::string status = "built in";
    if (entry.category != "builtin") {
      status = "missing";
      const std::string file = linewright::engine::fontFileName(entry.value);
      // Candidates are tried in the order fontFileCandidates gives, and the first regular file
      // ends the search.
      for (const auto& candidate : pdf::fontFileCandidates(file, roots)) {
        // With the error_code overloads, an unreadable path counts as not found instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) {
          status = "found " + std::filesystem::weakly_canonical(candidate, ec).string();
          break;
        }
      }
      // The status is still exactly "missing" only if no candidate matched, so each font is
      // counted at most once.
      if (status == "missing") {
        status += " (" + file + ")";
        ++missing;
      }
    }
    std::printf("%-22s %-11s %s\n", std::string(entry.value).c_str(), std::string(entry.category).c_str(),
                status.c_str());
  }
  std::printf("\n%zu fonts: %zu built in, %zu custom, %d custom file(s) missing\n",
              linewright::engine::AVAILABLE_FONTS.size(), linewright::engine::BUILTIN_FONTS.size(),
              linewright::engine::CUSTOM_FONTS.size(), missing);
  if (missing > 0) std::printf("Run scripts/fetch-fonts.sh to install the font set.\n");
  return missing > 0 ? 1 : 0;
}

}  // namespace linewright::cli
