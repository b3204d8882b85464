#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "src/log/log.h"

namespace linewright::log {
namespace {

struct FilterCase {
  const char* directives;  // nullptr: variable absent
  const char* target;
  Level level;
  bool shown;
};

class LogFilter : public ::testing::TestWithParam<FilterCase> {
 protected:
  void TearDown() override {
    unsetenv("LINEWRIGHT_LOG");
    initFromEnvironment();
  }
};

TEST_P(LogFilter, DecidesWhichLinesAreWritten) {
  const auto& c = GetParam();
  if (c.directives) setenv("LINEWRIGHT_LOG", c.directives, 1);
  else unsetenv("LINEWRIGHT_LOG");
  initFromEnvironment();
  EXPECT_EQ(enabled(c.level, c.target), c.shown) << (c.directives ? c.directives : "(absent)") << " " << c.target;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogFilter,
    ::testing::Values(
        FilterCase{nullptr, "linewright::commands", Level::Debug, false},
        FilterCase{nullptr, "linewright::commands", Level::Info, true},
        FilterCase{nullptr, "linewright::pdf::text", Level::Warn, true},
        FilterCase{"info,linewright::commands=debug", "linewright::commands", Level::Debug, true},
        FilterCase{"info,linewright::commands=debug", "linewright::pdf::generator", Level::Debug, false},
        FilterCase{"info,linewright::commands=debug", "linewright::commandsextra", Level::Debug, false},
        FilterCase{"info,linewright=debug", "linewright::commands", Level::Debug, true},
        FilterCase{"warn", "linewright::commands", Level::Info, false},
        FilterCase{"off", "linewright::commands", Level::Error, false},
        FilterCase{"DEBUG", "linewright::qr", Level::Debug, true},
        FilterCase{"linewright::commands=warn,linewright::commands::registry=trace", "linewright::commands::registry",
                   Level::Trace, true},
        FilterCase{"not a filter!", "linewright::commands", Level::Info, true},
        FilterCase{"not a filter!", "linewright::commands", Level::Debug, false},
        FilterCase{"info,linewright::commands=loud", "linewright::commands", Level::Debug, false},
        FilterCase{"", "linewright::commands", Level::Info, true}));

TEST(LogLine, CarriesTimeLevelTargetMessageAndFields) {
  const Record r{Level::Info, "linewright::commands", "PDF generation completed",
                 {field("duration_ms", 12.5), field("token_id", "pdf-1")}};
  const std::string plain = formatLine(r, false);
  EXPECT_NE(plain.find(" INFO linewright::commands: PDF generation completed duration_ms=12.5 token_id=\"pdf-1\""),
            std::string::npos)
      << plain;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_NE(formatLine(r, true).find('\x1b'), std::string::npos);
  // 2026-12-15T01:02:03.123456Z
  ASSERT_GE(plain.size(), 27u);
  EXPECT_EQ(plain[10], 'T');
  EXPECT_EQ(plain[26], 'Z');
}

TEST(LogLine, NoColorMustBeNonEmptyToRemoveColour) {
  // The environment decides; formatLine output is checked through a capture of the colour flag.
  for (const auto& [value, colour] : std::vector<std::pair<const char*, bool>>{{"", true}, {"1", false}}) {
    setenv("NO_COLOR", value, 1);
    initFromEnvironment();
    std::string written;
    // Route a real write to a temporary stderr to see what reaches the terminal.
    std::fflush(stderr);
    FILE* tmp = std::tmpfile();
    const int saved = dup(fileno(stderr));
    dup2(fileno(tmp), fileno(stderr));
    warn("linewright::commands", "hello");
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::rewind(tmp);
    char buf[512] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, tmp);
    std::fclose(tmp);
    written.assign(buf, n);
    EXPECT_NE(written.find("hello"), std::string::npos);
    EXPECT_EQ(written.find('\x1b') != std::string::npos, colour) << "NO_COLOR=\"" << value << "\"";
  }
  unsetenv("NO_COLOR");
  initFromEnvironment();
}

}  // namespace
}  // namespace linewright::log
