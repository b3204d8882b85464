#pragma once
// The document's subcommands: render a template file to PDF, list and write the built-in presets.
// Each takes the words after its name and returns the exit code.

#include <string>
#include <vector>

namespace linewright::cli {

// render TEMPLATE.json [-o OUT.pdf] [--page-size SIZE]   (default output: the template's name with ".pdf";
// SIZE one of a4, letter, legal, a5, b5, replacing the file's own page size)
int runRender(const std::vector<std::string>& args);
// presets   (one line per preset: name and description)
int runPresets(const std::vector<std::string>& args);
// preset NAME [-o FILE.json]   (default: standard output)
int runPreset(const std::vector<std::string>& args);

}  // namespace linewright::cli
