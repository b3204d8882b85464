// linewright-cli fonts: the 57 fonts in list order, each custom family's file found or missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

// The built command-line program, located through the build-time LINEWRIGHT_BIN_DIR macro.
const std::string CLI = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";

TEST(CliFonts, ListsEveryFontWithItsFile) {
  const auto r = runProcess(CLI, {"fonts"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  // Reading stops at the first empty line, so the summary line that follows is not counted among
  // the 57.
  for (std::string line; std::getline(in, line) && !line.empty();) lines.push_back(line);
  ASSERT_EQ(lines.size(), 57u) << r.out;
  EXPECT_EQ(lines[0].rfind("Helvetica ", 0), 0u);
  // With the 14 built-in fonts listed first, index 13 is the last built-in one and custom families
  // begin at 14.
  EXPECT_NE(lines[13].find("built in"), std::string::npos) << lines[13];
  EXPECT_EQ(lines[15].rfind("Open Sans ", 0), 0u);
  EXPECT_NE(lines[15].find("found "), std::string::npos) << lines[15];
  EXPECT_NE(lines[15].find("Open-Sans-400-normal.ttf"), std::string::npos) << lines[15];
  EXPECT_NE(r.out.find("57 fonts: 14 built in, 43 custom, 0 custom file(s) missing"), std::string::npos) << r.out;
}

// A copy of the program beside a font folder that lacks, or holds a damaged, Noto Sans JP: a
// Japanese text fails the render with the family named, and never crashes it; Latin text,
// which needs no fallback, still renders.
TEST(CliFonts, MissingOrDamagedFallbackFontIsNamed) {
  namespace fs = std::filesystem;
  // A prefix with bin and share/linewright/fonts gives the copied program a font folder beside it.
  // That folder holds only the four files copied below, without Noto Sans JP.
  const fs::path prefix = tempPath("prefix");
  const fs::path fonts = prefix / "share" / "linewright" / "fonts";
  fs::create_directories(prefix / "bin");
  fs::create_directories(fonts);
  fs::create_directories(prefix / "work");
  fs::copy_file(CLI, prefix / "bin" / "linewright-cli", fs::copy_options::overwrite_existing);
  const fs::path source = fs::path(LINEWRIGHT_SOURCE_DIR) / "resources" / "fonts";
  for (const char* f : {"Open-Sans-400-normal.ttf", "Noto-Sans-400-normal.ttf", "Noto-Sans-Arabic-400-normal.ttf",
                        "Noto-Sans-Hebrew-400-normal.ttf"}) {
    // A font missing from the source tree fails the test with a hint, instead of failing later on
    // a copy error.
    ASSERT_TRUE(fs::exists(source / f)) << "font set not installed: run scripts/fetch-fonts.sh";
    fs::copy_file(source / f, fonts / f, fs::copy_options::overwrite_existing);
  }
  // Writes a one-element page in Open Sans and renders it with the copied program. env -C runs it
  // with the work folder as its current directory.
  const auto page = [&](const std::string& text) {
    const fs::path file = prefix / "work" / "page.json";
    std::ofstream(file) << R"({"version":"1.0","template":{"lineSpacing":10,"margins":{"top":20,"bottom":20,"left":20,)"
                        << R"("right":20},"textElements":[{"text":")" << text
                        << R"(","font":"Open Sans","font_size":12,"color":[0,0,0],"position":{"x":0,"y":100}}]},)"
                        << R"("metadata":{"created":"2026-01-01T00:00:00.000Z","description":""}})";
    return runProcess("env", {"-C", (prefix / "work").string(), (prefix / "bin" / "linewright-cli").string(), "render",
                              file.string(), "-o", (prefix / "work" / "page.pdf").string()});
  };
  // Japanese text needs the absent Noto Sans JP, so the render exits with 1 and names both the
  // family and the file.
  const auto missing = page("こんにちは");
  EXPECT_EQ(missing.exitCode, 1) << missing.err;
  EXPECT_NE(missing.err.find("Failed to add custom font 'Noto Sans JP': the font file Noto-Sans-JP-400-normal.ttf "
                             "was not found"),
            std::string::npos)
      << missing.err;

  // 4096 bytes of 'x' under the expected name make the file exist but not be a font. The next
  // render therefore fails as unreadable rather than as not found.
  std::ofstream(fonts / "Noto-Sans-JP-400-normal.ttf", std::ios::binary) << std::string(4096, 'x');
  const auto damaged = page("こんにちは");
  EXPECT_EQ(damaged.exitCode, 1) << damaged.err;
  EXPECT_NE(damaged.err.find("Failed to add custom font 'Noto Sans JP': not a readable font file"), std::string::npos)
      << damaged.err;

  // Latin text needs no fallback, so it renders even though the damaged file is still present.
  const auto latin = page("Dear friend");
  EXPECT_EQ(latin.exitCode, 0) << latin.err;
}

TEST(CliFonts, RefusesArguments) {
  // An extra argument gives exit code 2, which is distinct from the 1 returned by a failed render.
  EXPECT_EQ(runProcess(CLI, {"fonts", "extra"}).exitCode, 2);
}

}  // namespace
}  // namespace linewright::testing
