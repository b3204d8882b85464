/*
 * These tests cover the logger: which lines the LINEWRIGHT_LOG directives let through, how
 * formatLine lays out a record, how text from outside is escaped and shortened, and how NO_COLOR
 * controls colour. The tests change the process environment and then call initFromEnvironment to
 * make the logger read it again. Each one restores the variable afterwards so later tests start
 * from the default filter. The colour test sends a real write through a temporary file put in
 * place of stderr.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "src/log/log.h"

namespace linewright::log {
namespace {

// One filter check: the directives text, the target and level of a line, and whether that line
// must be written.
struct FilterCase {
  const char* directives;  // nullptr: variable absent
  const char* target;
  Level level;
  bool shown;
};

class LogFilter : public ::testing::TestWithParam<FilterCase> {
 protected:
  // Runs even when a case fails, so a directive set by one case cannot leak into the next case or
  // into other suites.
  void TearDown() override {
    unsetenv("LINEWRIGHT_LOG");
    initFromEnvironment();
  }
};

TEST_P(LogFilter, DecidesWhichLinesAreWritten) {
  const auto& c = GetParam();
  // The 1 lets a value left over from an earlier case be overwritten.
  if (c.directives) setenv("LINEWRIGHT_LOG", c.directives, 1);
  else unsetenv("LINEWRIGHT_LOG");
  initFromEnvironment();
  EXPECT_EQ(enabled(c.level, c.target), c.shown) << (c.directives ? c.directives : "(absent)") << " " << c.target;
}

// With the variable absent or empty, lines at info and above are written. A directive for
// linewright::commands must not match linewright::commandsextra. The most specific target wins, so
// registry=trace beats commands=warn. Text that does not parse, or an unknown level such as loud,
// leaves the info default in place. Level names are accepted in capitals.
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

// The number field is written bare and the string field is quoted. Only the coloured form may
// contain ESC bytes.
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
  // Fixed offsets in the timestamp at the start of the line: the date and time are joined by T at
  // index 10, and Z closes microsecond precision at index 26.
  EXPECT_EQ(plain[10], 'T');
  EXPECT_EQ(plain[26], 'Z');
}

// Text from files reaches log lines (font names, QR data, paths): it must stay on its one line,
// must not drive the terminal, and must not flood it.
TEST(LogLine, OutsideTextIsEscapedAndCut) {
  struct Case {
    const char* what;
    std::string message;
    std::string value;
    std::string expectedEnd;  // how the line ends
  };
  // 10 × 1024 × 1024 = 10485760 bytes. That count must appear in the end of the shortened line.
  const std::string huge(10 * 1024 * 1024, 'A');
  const Case cases[] = {
      {"forged line in the message", "Custom font 'X\n2026-01-01T00:00:00.000000Z ERROR forged' not found", "v",
       "Custom font 'X\\n2026-01-01T00:00:00.000000Z ERROR forged' not found font=\"v\""},
      {"escape sequence in a value", "m", "\x1b]0;owned\x07\x1b[2J", "m font=\"\\u001B]0;owned\\u0007\\u001B[2J\""},
      {"quote and backslash in a value", "m", "a\"b\\c", "m font=\"a\\\"b\\\\c\""},
      {"C1 control and bidi override", "m", "a\xc2\x9b" "31mb\xe2\x80\xae" "c", "m font=\"a\\u009B31mb\\u202Ec\""},
      {"bytes that are not UTF-8", "m", "a\xff\xc0" "b", "m font=\"a\\xFF\\xC0b\""},
      {"ordinary text untouched", "Schrift \xc3\xa4 \xe6\x97\xa5", "\xd9\x85\xd8\xb1", "Schrift \xc3\xa4 \xe6\x97\xa5 font=\"\xd9\x85\xd8\xb1\""},
      {"10 MB value", "m", huge, "\"\xe2\x80\xa6 (10485760 bytes)"},
  };
  for (const auto& c : cases) {
    const Record r{Level::Warn, "linewright::pdf::text", c.message, {field("font", c.value)}};
    const std::string line = formatLine(r, false);
    // None of the cases may break the line, reach the terminal as an ESC byte, or yield a line of
    // 3000 bytes or more.
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << c.what;
    EXPECT_LT(line.size(), 3000u) << c.what;
    ASSERT_GE(line.size(), c.expectedEnd.size()) << c.what;
    // Only the tail is compared, because the start of the line holds a timestamp that changes from
    // run to run.
    EXPECT_EQ(line.substr(line.size() - c.expectedEnd.size()), c.expectedEnd) << c.what << "\n" << line.substr(0, 400);
  }
  // A message far longer than any the program writes is cut too.
  const std::string longLine = formatLine(Record{Level::Info, "t", huge, {}}, false);
  EXPECT_LT(longLine.size(), 3000u);
}

// An empty NO_COLOR keeps colour; only a non-empty value removes it.
TEST(LogLine, NoColorMustBeNonEmptyToRemoveColour) {
  // The environment decides; formatLine output is checked through a capture of the colour flag.
  for (const auto& [value, colour] : std::vector<std::pair<const char*, bool>>{{"", true}, {"1", false}}) {
    setenv("NO_COLOR", value, 1);
    initFromEnvironment();
    std::string written;
    // Route a real write to a temporary stderr to see what reaches the terminal.
    std::fflush(stderr);
    FILE* tmp = std::tmpfile();
    // The original stderr descriptor is kept so it can be put back after the single warn call.
    const int saved = dup(fileno(stderr));
    dup2(fileno(tmp), fileno(stderr));
    warn("linewright::commands", "hello");
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::rewind(tmp);
    char buf[512] = {};
    // At most 511 bytes are read. buf starts zeroed, but only the n bytes actually read are kept.
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, tmp);
    std::fclose(tmp);
    written.assign(buf, n);
    EXPECT_NE(written.find("hello"), std::string::npos);
    EXPECT_EQ(written.find('\x1b') != std::string::npos, colour) << "NO_COLOR=\"" << value << "\"";
  }
  // The variable is removed and the logger re-read, so later tests see colour as the environment
  // normally leaves it.
  unsetenv("NO_COLOR");
  initFromEnvironment();
}

}  // namespace
}  // namespace linewright::log
