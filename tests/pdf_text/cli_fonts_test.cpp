// linewright-cli fonts: the 57 fonts in list order, each custom family's file found or missing.

#include <gtest/gtest.h>

#include <sstream>

#include "support/outside_tools.h"

namespace linewright::testing {
namespace {

const std::string CLI = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";

TEST(CliFonts, ListsEveryFontWithItsFile) {
  const auto r = runProcess(CLI, {"fonts"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  std::istringstream in(r.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line) && !line.empty();) lines.push_back(line);
  ASSERT_EQ(lines.size(), 57u) << r.out;
  EXPECT_EQ(lines[0].rfind("Helvetica ", 0), 0u);
  EXPECT_NE(lines[13].find("built in"), std::string::npos) << lines[13];
  EXPECT_EQ(lines[15].rfind("Open Sans ", 0), 0u);
  EXPECT_NE(lines[15].find("found "), std::string::npos) << lines[15];
  EXPECT_NE(lines[15].find("Open-Sans-400-normal.ttf"), std::string::npos) << lines[15];
  EXPECT_NE(r.out.find("57 fonts: 14 built in, 43 custom, 0 custom file(s) missing"), std::string::npos) << r.out;
}

TEST(CliFonts, RefusesArguments) {
  EXPECT_EQ(runProcess(CLI, {"fonts", "extra"}).exitCode, 2);
}

}  // namespace
}  // namespace linewright::testing
