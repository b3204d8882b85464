#include <cstdio>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_messages.h"
#include "cli/cli_output.h"
#include "cli/gui_application.h"
#include "src/commands/command_router.h"
#include "src/core/out_of_memory.h"
#include "src/payload/json_text.h"

namespace linewright::cli {
namespace {

int failWith(const std::string& message) {
  printError(message);
  return 1;
}

// A file is written beside the target and renamed over it, so a failure midway keeps the earlier
// file; a pipe or device is written as it is; "-" is standard output.
bool writeFile(const std::string& path, const char* data, std::size_t size, std::string& why) {
  if (auto written = writeOutput(path, {data, size}); !written) {
    why = written.error();
    return false;
  }
  return true;
}

// "[137,80,78]": the text toWireJson(binary).dump() gives, written straight to `out`.
void writeByteArray(const std::vector<std::uint8_t>& bytes, std::FILE* out) {
  std::string piece;
  piece.reserve(1 << 16);
  piece += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) piece += ',';
    piece += std::to_string(bytes[i]);
    if (piece.size() > (1 << 16) - 8) {
      std::fwrite(piece.data(), 1, piece.size(), out);
      piece.clear();
    }
  }
  piece += ']';
  std::fwrite(piece.data(), 1, piece.size(), out);
}

}  // namespace

int runInvoke(const Args& args) {
  std::string command;
  std::string outPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--out" || args[i] == "-o") {
      if (i + 1 >= args.size()) return failWith("--out needs a file name");
      outPath = args[++i];
    } else if (command.empty() && !args[i].starts_with("-")) {
      command = args[i];
    } else {
      return failWith("Unexpected argument: " + args[i] + "\nUsage: linewright-cli invoke COMMAND [--out FILE] < ARGS.json");
    }
  }
  if (command.empty()) return failWith("Usage: linewright-cli invoke COMMAND [--out FILE] < ARGS.json");
  // The arguments are read whole before anything is written, but a file redirected as standard
  // input and named as the output would still be lost: refused before any work.
  if (!outPath.empty()) {
    const Status distinct = refuseStandardInputAsOutput(outPath, "--out");
    if (!distinct) return failWith(distinct.error());
  }

  const auto& router = engine::engineRouter();
  if (!router.has(command)) {
    std::string known;
    for (const auto& n : router.names()) known += (known.empty() ? "" : ", ") + n;
    return failWith("Unknown command '" + command + "'. Commands: " + known);
  }

  Result<engine::ParsedJson> parsed = fail("");
  try {
    const std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    parsed = engine::parseJsonText(text.empty() ? std::string_view("{}") : std::string_view(text));
  } catch (const std::bad_alloc&) {
    return failWith("Failed to read the arguments: " + notEnoughMemory("read them"));
  }
  if (!parsed) return failWith(parsed.error());

  if (command == "generate_pdf" && parsed->value.is_object()) {
    if (const auto t = parsed->value.find("template"); t != parsed->value.end() && templateNeedsFonts(*t)) {
      ensureGuiApplication();
    }
  }
  auto result = router.invokeAndWait(command, parsed->value, &parsed->duplicateKeys);
  if (!result) return failWith(result.error());

  nlohmann::json& value = result.value();
  if (!outPath.empty()) {
    std::string why;
    bool ok;
    if (value.is_binary()) {
      const auto& b = value.get_binary();
      ok = writeFile(outPath, reinterpret_cast<const char*>(b.data()), b.size(), why);
    } else if (value.is_string()) {
      const auto& s = value.get_ref<const std::string&>();
      ok = writeFile(outPath, s.data(), s.size(), why);
    } else {
      const std::string s = engine::toWireJson(std::move(value)).dump();
      ok = writeFile(outPath, s.data(), s.size(), why);
    }
    return ok ? 0 : failWith(why);
  }
  if (value.is_binary()) {
    // Bytes as the JSON array of numbers the wire form uses, written as they are formatted
    // rather than built as a JSON array first (sixteen bytes a number, for a PDF of megabytes).
    writeByteArray(value.get_binary(), stdout);
  } else {
    const std::string s = engine::toWireJson(std::move(value)).dump();
    std::fwrite(s.data(), 1, s.size(), stdout);
  }
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace linewright::cli
