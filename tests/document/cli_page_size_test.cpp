// linewright-cli render on other paper: --page-size over the file's own size, the elements kept
// at their distance from the content area's top-left corner, unknown sizes refused.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "document/template_file.h"
#include "support/outside_tools.h"

using namespace linewright::document;
using linewright::testing::runProcess;
using linewright::testing::tempPath;

namespace {

const std::string CLI = std::string(LINEWRIGHT_BIN_DIR) + "/linewright-cli";

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string presetFile(const std::string& name) {
  const std::string path = tempPath(name + ".json");
  const auto written = runProcess(CLI, {"preset", name, "-o", path});
  EXPECT_EQ(written.exitCode, 0) << written.err;
  return path;
}

std::string pageSizeOf(const std::string& pdf) {
  const auto info = runProcess("pdfinfo", {pdf});
  std::smatch m;
  return std::regex_search(info.out, m, std::regex("Page size: +([^\n]*)")) ? m[1].str() : info.out;
}

// The top of the first word's box in points from the page's top edge (pdftotext -bbox).
double firstWordTop(const std::string& pdf) {
  const auto box = runProcess("pdftotext", {"-bbox", pdf, "-"});
  std::smatch m;
  if (!std::regex_search(box.out, m, std::regex("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\""))) return -1;
  return std::stod(m[1].str());
}

}  // namespace

TEST(CliPageSize, RenderPrintsOnTheSizeAskedForOverTheFilesOwn) {
  const std::string basic = presetFile("basic");
  const std::pair<const char*, const char*> sizes[] = {{"a4", "595.276 x 841.89 pts (A4)"},
                                                       {"letter", "612 x 792 pts (letter)"},
                                                       {"legal", "612 x 1008 pts"},
                                                       {"a5", "419.528 x 595.276 pts"},
                                                       {"b5", "515.905 x 728.504 pts"}};
  for (const auto& [size, pdfinfo] : sizes) {
    const std::string pdf = tempPath(std::string("basic-") + size + ".pdf");
    const auto r = runProcess(CLI, {"render", basic, "--page-size", size, "-o", pdf});
    ASSERT_EQ(r.exitCode, 0) << size << ": " << r.err;
    EXPECT_EQ(pageSizeOf(pdf), pdfinfo) << size;
    EXPECT_EQ(linewright::testing::qpdfProblems(readBytes(pdf)), "") << size;
  }
  // Asking for the size the file already has changes nothing.
  const std::string plain = tempPath("basic-plain.pdf");
  ASSERT_EQ(runProcess(CLI, {"render", basic, "-o", plain}).exitCode, 0);
  EXPECT_EQ(readBytes(plain), readBytes(tempPath("basic-a4.pdf")));

  // A file on Letter paper prints on Letter; --page-size (also as --page-size=SIZE) overrides it.
  TemplateDocument letter = initialDocument();
  letter.settings.pageSize = PageSize::Letter;
  letter.settings.ruling.kind = RulingKind::DotGrid;
  const std::string file = tempPath("letter.json");
  writeText(file, templateFileText(serializeTemplate(letter)));
  const std::string own = tempPath("letter.pdf"), other = tempPath("letter-as-a5.pdf");
  ASSERT_EQ(runProcess(CLI, {"render", file, "-o", own}).exitCode, 0);
  EXPECT_EQ(pageSizeOf(own), "612 x 792 pts (letter)");
  EXPECT_NE(linewright::testing::qpdfContentStream(readBytes(own)).find("1 J"), std::string::npos) << "the dots";
  ASSERT_EQ(runProcess(CLI, {"render", file, "--page-size=a5", "-o", other}).exitCode, 0);
  EXPECT_EQ(pageSizeOf(other), "419.528 x 595.276 pts");
}

// The spacious preset's text sits 10 mm above the content area's bottom on A4. On Legal it keeps
// its distance from the content's top; on Letter that would put it below the content area, so it
// is moved inside with a warning.
TEST(CliPageSize, ElementsKeepTheirDistanceFromTheContentAreasTop) {
  const std::string spacious = presetFile("spacious");
  const std::string a4 = tempPath("spacious-a4.pdf"), legal = tempPath("spacious-legal.pdf"),
                    letter = tempPath("spacious-letter.pdf");
  ASSERT_EQ(runProcess(CLI, {"render", spacious, "-o", a4}).exitCode, 0);
  const auto onLegal = runProcess(CLI, {"render", spacious, "--page-size", "legal", "-o", legal});
  ASSERT_EQ(onLegal.exitCode, 0) << onLegal.err;
  EXPECT_EQ(onLegal.err.find("Warning"), std::string::npos) << onLegal.err;
  EXPECT_NEAR(firstWordTop(legal), firstWordTop(a4), 0.01);

  const auto onLetter = runProcess(CLI, {"render", spacious, "--page-size", "letter", "-o", letter});
  ASSERT_EQ(onLetter.exitCode, 0) << onLetter.err;
  EXPECT_NE(onLetter.err.find("Warning: Text element 1 would lie outside the content area on letter paper; it was "
                              "moved inside\n"),
            std::string::npos)
      << onLetter.err;
  // Its baseline on the content area's bottom edge: 30 mm above the page's bottom.
  const double baselineFromTop = (279.4 - 30) * 72 / 25.4;
  EXPECT_GT(firstWordTop(letter), baselineFromTop - 14);
  EXPECT_LT(firstWordTop(letter), baselineFromTop);
}

TEST(CliPageSize, UnknownSizesAreRefusedNamingThem) {
  const std::string basic = presetFile("basic");
  const auto tabloid = runProcess(CLI, {"render", basic, "--page-size", "tabloid", "-o", tempPath("never.pdf")});
  EXPECT_EQ(tabloid.exitCode, 1);
  EXPECT_EQ(tabloid.err, "Unknown page size \"tabloid\" (expected one of a4, letter, legal, a5, b5)\n");
  const auto missing = runProcess(CLI, {"render", basic, "--page-size"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("--page-size needs a size (a4, letter, legal, a5, b5)\n", 0), 0u) << missing.err;

  const std::string file = tempPath("tabloid.json");
  writeText(file, R"({"version":"1.0","template":{"lineSpacing":10,"pageSize":"tabloid",)"
                  R"("margins":{"top":20,"bottom":20,"left":20,"right":20}}})");
  const auto stored = runProcess(CLI, {"render", file, "-o", tempPath("never2.pdf")});
  EXPECT_EQ(stored.exitCode, 1);
  EXPECT_EQ(stored.err,
            "Failed to load template: Invalid template preset file format\ntemplate.pageSize: unknown page size "
            "\"tabloid\" (expected one of a4, letter, legal, a5, b5)\n");

  const auto help = runProcess(CLI, {"--help"});
  EXPECT_NE(help.out.find("render TEMPLATE.json [-o PDF] [--page-size SIZE]"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("a4, letter (US Letter), legal (US Legal), a5 or\nb5 (JIS)"), std::string::npos) << help.out;
}
