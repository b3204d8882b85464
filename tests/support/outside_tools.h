#pragma once
// Running the outside checkers (qpdf, poppler-utils, ...) from tests.

#include <cstdint>
#include <string>
#include <vector>

namespace linewright::testing {

struct ProcessOutput {
  int exitCode = -1;  // -1 when the program could not be started
  std::string out;
  std::string err;
};

// Runs `program` with `args`, feeding `input` on standard input; waits at most 120 s.
ProcessOutput runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {});

// A file in the test program's private temporary folder ("linewright-test-XXXXXX" in the
// system's temporary folder). The folder is removed when the program ends with every test
// passed; after a failure it is kept and its path printed on standard error.
std::string writeTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
std::string tempPath(const std::string& name);

// qpdf --check on the bytes; empty when clean, otherwise qpdf's report.
std::string qpdfProblems(const std::vector<std::uint8_t>& pdf);

// The page's content streams, decompressed by qpdf (QDF form, object streams off).
std::string qpdfContentStream(const std::vector<std::uint8_t>& pdf);

// Poppler's stderr "Syntax Error"/"Syntax Warning" lines, if any, are appended to `problems`.
ProcessOutput runPoppler(const std::string& program, const std::vector<std::string>& args, std::string* problems);

}  // namespace linewright::testing
