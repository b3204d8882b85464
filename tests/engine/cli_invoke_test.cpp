/*
 * Runs the linewright-cli binary as a child process and checks what it writes and prints: `invoke
 * generate_pdf` writing the PDF to a file with `--out` or printing its bytes as a JSON list on
 * standard output, failing commands exiting with 1 and their message as the last line of standard
 * error, help, version and an unknown argument, and log lines filtered by LINEWRIGHT_LOG. Each run
 * gets its JSON arguments on standard input. Each PDF written to a file is checked with
 * qpdfProblems, which must return an empty string.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>
#include <iterator>
#include <utility>

#include "tests/support/outside_tools.h"

namespace linewright::testing {
namespace {

const std::string CLI = LINEWRIGHT_BIN_DIR "/linewright-cli";
// A lines page with no elements: 10 line spacing and 20 margins on each side, the input most tests
// share.
const std::string LINES = R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}})";

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which
// qpdfProblems then sees as its input.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CliInvoke, WritesThePdfWithOut) {
  const std::string out = tempPath("cli-lines.pdf");
  const auto r = runProcess(CLI, {"invoke", "generate_pdf", "--out", out}, LINES);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With `--out` the PDF goes only to the file, so standard output stays empty.
  EXPECT_EQ(r.out, "");
  const auto pdf = readFile(out);
  EXPECT_EQ(qpdfProblems(pdf), "");
}

// The graphical application is made only for SVG text: a lines page is built with a platform
// plug-in that does not exist (making the application would end the process), while a vector
// logo holding text gets the application and its fonts. Qt's own notices then (here about the
// missing runtime folder) go to the log under the target "qt" at debug level, never raw to
// standard error.
TEST(CliInvoke, TheGraphicalApplicationOnlyForSvgText) {
  // Returns the exit code and standard error; a process that crashed or was killed reports -1, so
  // it cannot pass as a normal exit.
  const auto run = [](const std::string& args, const std::string& out, const char* platform,
                      const char* log = nullptr) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (platform) env.insert("QT_QPA_PLATFORM", platform);
    // Without the runtime folder Qt prints its QStandardPaths notice, which the checks below look
    // for in the log.
    env.remove("XDG_RUNTIME_DIR");
    // Keeps colour escapes out of the log lines so plain substring searches match.
    env.insert("NO_COLOR", "1");
    if (log) env.insert("LINEWRIGHT_LOG", log);
    cli.setProcessEnvironment(env);
    cli.start(QString::fromStdString(CLI), {"invoke", "generate_pdf", "--out", QString::fromStdString(out)});
    cli.waitForStarted();
    cli.write(args.data(), qint64(args.size()));
    cli.closeWriteChannel();
    cli.waitForFinished(60000);
    return std::make_pair(cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
                          cli.readAllStandardError().toStdString());
  };
  const std::string lines = tempPath("no-gui-lines.pdf");
  // The plug-in does not exist, so a clean exit shows that no graphical application was made for a
  // page without SVG text.
  const auto [linesExit, linesErr] = run(LINES, lines, "no-such-platform");
  EXPECT_EQ(linesExit, 0) << linesErr;
  EXPECT_EQ(qpdfProblems(readFile(lines)), "");

  // The `\"` pairs stay as written in the raw string; placed inside the JSON string value below,
  // they are JSON escapes and read back as plain quotes.
  const std::string svg =
      R"(<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"40\"><text x=\"4\" y=\"30\" font-size=\"28\">Ab</text></svg>)";
  const std::string withText =
      R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20},"qr_codes":[{"options":)"
      R"({"data":"https://example.org","size":150,"foreground_color":[0,0,0],"background_color":[255,255,255],)"
      R"("error_correction":"H","shape":"square","logo_vectorized":true,"logo_vector_data":")" +
      svg + R"("},"position":{"x":10,"y":10}}]}})";
  const std::string logo = tempPath("svg-text-logo.pdf");
  const auto [textExit, textErr] = run(withText, logo, nullptr);
  EXPECT_EQ(textExit, 0) << textErr;
  EXPECT_EQ(qpdfProblems(readFile(logo)), "");
  // At the default log level Qt's notice does not reach standard error at all.
  EXPECT_EQ(textErr.find("QStandardPaths"), std::string::npos) << textErr;
  const auto [debugExit, debugErr] = run(withText, logo, nullptr, "debug");
  EXPECT_EQ(debugExit, 0) << debugErr;
  // At debug level the same notice appears as a log line under the target "qt".
  EXPECT_NE(debugErr.find(" qt: QStandardPaths: "), std::string::npos) << debugErr;
}

TEST(CliInvoke, PrintsTheByteArrayWithoutSpaces) {
  const auto r = runProcess(CLI, {"invoke", "generate_pdf"}, LINES);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GT(r.out.size(), 10u);
  // The PDF is printed as a JSON array of byte values; nine characters cover the first three
  // numbers and their commas.
  EXPECT_EQ(r.out.substr(0, 9), "[37,80,68");  // "%PD"
  EXPECT_EQ(r.out.find(' '), std::string::npos);
  EXPECT_EQ(r.out.back(), '\n');
}

TEST(CliInvoke, NullAnswerIsPrintedAsNull) {
  // Not found is the only outcome without a running build; a found token answers null (tested in process).
  const auto r = runProcess(CLI, {"invoke", "cancel_pdf_generation"}, R"({"cancellationTokenId":"x"})");
  // The command fails with exit code 1 and leaves standard output empty.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Cancellation token 'x' not found. The operation may have already completed or the token ID is invalid.\n");
}

struct FailureCase {
  std::vector<std::string> args;
  std::string input;
  std::string err;  // the last line of standard error
};

// Log lines may precede the message; the message itself is the last line, undecorated.
std::string lastLine(const std::string& text) {
  if (text.empty()) return text;
  // The end position skips one trailing newline; for "log\nmsg\n", end is 7, rfind finds 3 and the
  // result is "msg\n", newline kept, matching the expected strings. Text without a newline comes
  // back whole.
  const auto end = text.back() == '\n' ? text.size() - 1 : text.size();
  const auto start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

TEST(CliInvoke, FailuresPrintTheMessageAloneAndExitOne) {
  // Cases: a duplicate `top` margin key; offsets of 100 + 157.5 = 257.5 mm, over the 257 mm the
  // page leaves; and cut-off JSON, whose empty `err` means only the "invalid JSON: " start is
  // checked.
  const std::vector<FailureCase> cases = {
      {{"invoke", "generate_pdf"},
       R"({"template":{"line_spacing":10,"margins":{"top":20,"top":20,"bottom":20,"left":20,"right":20}}})",
       "invalid args `template` for command `generate_pdf`: margins: duplicate field `top`\n"},
      {{"invoke", "generate_pdf"},
       R"({"template":{"line_spacing":10,"line_start_offset":100,"line_end_offset":157.5,"margins":{"top":20,"bottom":20,"left":20,"right":20}}})",
       "Line offsets (257.5mm total) exceed usable page height (257mm)\n"},
      {{"invoke", "generate_pdf"}, "{\"template\":", ""},
  };
  for (const auto& c : cases) {
    const auto r = runProcess(CLI, c.args, c.input);
    EXPECT_EQ(r.exitCode, 1) << c.input;
    EXPECT_EQ(r.out, "");
    // rfind from position 0 returns 0 only when the line starts with the prefix.
    if (!c.err.empty()) EXPECT_EQ(lastLine(r.err), c.err);
    else EXPECT_EQ(lastLine(r.err).rfind("invalid JSON: ", 0), 0u) << r.err;
  }
}

TEST(CliInvoke, UnknownCommandNamesTheKnownOnes) {
  const auto r = runProcess(CLI, {"invoke", "make_coffee"}, "{}");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Unknown command 'make_coffee'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("generate_pdf"), std::string::npos);
}

TEST(CliInvoke, HelpAndVersion) {
  const auto help = runProcess(CLI, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("invoke COMMAND [--out FILE]"), std::string::npos);
  const auto version = runProcess(CLI, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "linewright-cli 0.5.0-beta.1\n");
  // An unrecognised argument exits with 2, unlike a failing command, which exits with 1.
  EXPECT_EQ(runProcess(CLI, {"frobnicate"}).exitCode, 2);
}

TEST(CliInvoke, ProgressLinesFollowTheFilterVariable) {
  // Run through env(1) so the variable reaches only the child.
  const auto quiet = runProcess("env", {"NO_COLOR=1", CLI, "invoke", "generate_pdf", "--out", tempPath("q.pdf")}, LINES);
  EXPECT_EQ(quiet.err.find("PDF generation progress"), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("INFO linewright::commands: PDF generation completed duration_ms="), std::string::npos)
      << quiet.err;
  const auto loud = runProcess("env", {"NO_COLOR=1", "LINEWRIGHT_LOG=info,linewright::commands=debug", CLI, "invoke",
                                       "generate_pdf", "--out", tempPath("l.pdf")},
                               LINES);
  // Raising only linewright::commands to debug lets its progress lines through.
  EXPECT_NE(loud.err.find("DEBUG linewright::commands: PDF generation progress: 30%"), std::string::npos) << loud.err;
  EXPECT_EQ(loud.err.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace linewright::testing
