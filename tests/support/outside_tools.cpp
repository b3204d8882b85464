/*
 * Runs outside command-line checkers (qpdf and the Poppler tools) on bytes a test produced, and
 * keeps those bytes in one scratch folder per test program. Every file path comes from tempPath,
 * which creates that folder on first use; its static holder decides at program exit whether to
 * delete the folder or keep and name it, depending on whether any gtest test failed. runProcess is
 * the one way programs are launched; the qpdf helpers write the PDF to a numbered file and parse
 * qpdf's output, and runPoppler filters Poppler's standard error for syntax messages.
 */
#include "tests/support/outside_tools.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace linewright::testing {

namespace {

// The test program's scratch folder: removed when the program ends with every test passed,
// kept for a look (and named on standard error) when one failed. A crash keeps it too.
class ScratchFolder {
 public:
  // QTemporaryDir replaces XXXXXX with random characters, creates the folder under the system temp
  // path, and removes it on destruction unless told otherwise.
  ScratchFolder() : m_dir(QDir::tempPath() + QStringLiteral("/linewright-test-XXXXXX")) {}
  ~ScratchFolder() {
    // Runs at static destruction, after RUN_ALL_TESTS has returned, so Failed() reflects the whole
    // run.
    if (::testing::UnitTest::GetInstance()->Failed()) {
      m_dir.setAutoRemove(false);
      std::fprintf(stderr, "A test failed; its files are kept in %s\n", qPrintable(m_dir.path()));
    }
  }
  QTemporaryDir& dir() { return m_dir; }

 private:
  QTemporaryDir m_dir;
};

QTemporaryDir& tempDir() {
  // A function-local static, made on the first file request, so a test program that never writes a
  // file creates no folder.
  static ScratchFolder folder;
  return folder.dir();
}

}  // namespace

ProcessOutput runProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
  QProcess p;
  QStringList qargs;
  for (const auto& a : args) qargs << QString::fromStdString(a);
  p.start(QString::fromStdString(program), qargs);
  ProcessOutput out;
  // A program that is missing or cannot start leaves exitCode at -1 and both outputs empty.
  if (!p.waitForStarted(30000)) return out;
  if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
  // Standard input is closed even when there is no input, so a program that reads it sees
  // end-of-file instead of waiting until the timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    // A timed-out run also keeps exitCode at -1; err says why.
    out.err = "timed out";
    return out;
  }
  // A crash is reported as -1, the same as a failed start; only err tells the two apart.
  out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  out.out = p.readAllStandardOutput().toStdString();
  out.err = p.readAllStandardError().toStdString();
  return out;
}

std::string tempPath(const std::string& name) { return tempDir().filePath(QString::fromStdString(name)).toStdString(); }

std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = tempPath(name);
  QFile f(QString::fromStdString(path));
  if (f.open(QIODevice::WriteOnly)) {
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
  return path;
}

std::string qpdfProblems(const std::vector<std::uint8_t>& pdf) {
  // The numbered names keep every checked PDF on disk, so after a failing run each one stays in
  // the kept scratch folder.
  static int counter = 0;
  const std::string path = writeTempFile("check-" + std::to_string(++counter) + ".pdf", pdf);
  const auto r = runProcess("qpdf", {"--check", path});
  // Any nonzero exit counts as a problem, including -1 when qpdf is missing or timed out.
  if (r.exitCode == 0) return {};
  return "qpdf --check exit " + std::to_string(r.exitCode) + "\n" + r.out + r.err;
}

std::string qpdfContentStream(const std::vector<std::uint8_t>& pdf) {
  static int counter = 0;
  const std::string in = writeTempFile("content-" + std::to_string(++counter) + ".pdf", pdf);
  const auto pages = runProcess("qpdf", {"--json", "--json-key=pages", in});
  std::string out;
  // The first page's content objects, listed as "contents": ["N 0 R", ...]
  const auto pos = pages.out.find("\"contents\"");
  if (pos == std::string::npos) return out;
  // Only the first "contents" key and its bracketed list are used; with ["5 0 R", "7 0 R"], list
  // holds both quoted refs and the loop visits 5, then 7.
  const auto open = pages.out.find('[', pos);
  const auto close = pages.out.find(']', open);
  std::string list = pages.out.substr(open + 1, close - open - 1);
  std::size_t at = 0;
  while ((at = list.find('"', at)) != std::string::npos) {
    const auto end = list.find('"', at + 1);
    std::string ref = list.substr(at + 1, end - at - 1);  // "N 0 R"
    at = end + 1;
    // The object number is the text before the first space: "5 0 R" gives "5".
    const auto num = ref.substr(0, ref.find(' '));
    // --filtered-stream-data makes qpdf print the stream decoded; a newline follows each stream so
    // consecutive ones do not run together.
    const auto s = runProcess("qpdf", {"--show-object=" + num, "--filtered-stream-data", in});
    out += s.out;
    out += '\n';
  }
  return out;
}

ProcessOutput runPoppler(const std::string& program, const std::vector<std::string>& args, std::string* problems) {
  auto r = runProcess(program, args);
  if (problems) {
    std::size_t start = 0;
    // Splits standard error at newlines; the last line may have none.
    while (start < r.err.size()) {
      auto end = r.err.find('\n', start);
      if (end == std::string::npos) end = r.err.size();
      const std::string line = r.err.substr(start, end - start);
      // Other lines stay out of `problems` but remain in r.err.
      if (line.find("Syntax Error") != std::string::npos || line.find("Syntax Warning") != std::string::npos) {
        *problems += line + "\n";
      }
      start = end + 1;
    }
  }
  return r;
}

}  // namespace linewright::testing
