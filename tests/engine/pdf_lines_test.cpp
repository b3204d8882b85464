/*
 * Builds PDFs directly through buildPdf and checks them with outside tools: qpdf for validity and
 * the decoded page content, pdfinfo for page size and title. strokedSegments turns the content
 * stream into the ruled lines drawn, so line counts and positions in points can be compared with
 * millimetre values scaled by WRITER_K. Other tests pin the offset error messages, the progress
 * values for an empty page, the rounding of elementProgress and how many cancel checks a build
 * makes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

#include "src/pdf/generator/page_geometry.h"
#include "src/pdf/generator/pdf_generator.h"
#include "tests/support/outside_tools.h"

namespace linewright::engine::pdf {
namespace {

using testing::qpdfContentStream;
using testing::qpdfProblems;

// Points per millimetre: millimetre positions are multiplied by this to compare with
// content-stream coordinates.
constexpr double WRITER_K = 2.834646;

struct Segment {
  double x1, y1, x2, y2;  // points
};

// Reads "x y m / x y l / S" triples from a content stream decoded by qpdf.
std::vector<Segment> strokedSegments(const std::string& content) {
  std::vector<Segment> out;
  std::istringstream in(content);
  std::vector<std::string> tokens;
  std::string tok;
  while (in >> tok) tokens.push_back(tok);
  // Slides a seven-token window over the stream in drawing order; the bound keeps i + 6 inside
  // tokens, and fewer than seven tokens give no segments.
  for (std::size_t i = 0; i + 6 < tokens.size(); ++i) {
    if (tokens[i + 2] == "m" && tokens[i + 5] == "l" && tokens[i + 6] == "S") {
      out.push_back({std::stod(tokens[i]), std::stod(tokens[i + 1]), std::stod(tokens[i + 3]), std::stod(tokens[i + 4])});
    }
  }
  return out;
}

// Offsets are written only when offsets is true; otherwise they keep TemplateData's defaults.
TemplateData page(double spacing, double start = 0, double end = 0, bool offsets = false) {
  TemplateData t;
  t.line_spacing = spacing;
  t.margins = {20, 20, 20, 20};
  if (offsets) {
    t.line_start_offset = start;
    t.line_end_offset = end;
  }
  return t;
}

std::vector<std::uint8_t> build(const TemplateData& t) {
  auto r = buildPdf(t, {});
  EXPECT_TRUE(r.ok()) << r.error();
  // A failed build is recorded and an empty vector returned; a successful one must also pass
  // qpdf's check.
  if (!r.ok()) return {};
  EXPECT_EQ(qpdfProblems(r.value()), "");
  return r.value();
}

TEST(RuledLines, TwentyMillimetreMarginsTenMillimetreSpacingGiveTwentyFiveLines) {
  const auto pdf = build(page(10));
  const auto segs = strokedSegments(qpdfContentStream(pdf));
  ASSERT_EQ(segs.size(), 25u);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    // 277 mm is the A4 height of 297 mm less the 20 mm top margin; lines step down 10 mm, so the
    // 25th (i = 24) sits at 37 mm.
    const double expectedY = (277.0 - 10.0 * static_cast<double>(i)) * WRITER_K;
    EXPECT_NEAR(segs[i].y1, expectedY, 0.01) << "line " << i;
    EXPECT_EQ(segs[i].y1, segs[i].y2);
    EXPECT_NEAR(segs[i].x1, 20 * WRITER_K, 0.01);
    EXPECT_NEAR(segs[i].x2, 190 * WRITER_K, 0.01);
  }
  EXPECT_NEAR(segs.back().y1 / WRITER_K, 37.0, 0.01);
}

struct LineCase {
  const char* name;
  TemplateData data;
  std::size_t lines;
  double firstMm;  // ignored when no lines
};

class RuledLineCounts : public ::testing::TestWithParam<LineCase> {};

TEST_P(RuledLineCounts, CountAndFirstLine) {
  const auto& c = GetParam();
  const auto pdf = build(c.data);
  const std::string content = qpdfContentStream(pdf);
  const auto segs = strokedSegments(content);
  EXPECT_EQ(segs.size(), c.lines);
  if (!segs.empty()) EXPECT_NEAR(segs.front().y1 / WRITER_K, c.firstMm, 0.01);
  // Colour and width are set even when nothing is ruled.
  EXPECT_NE(content.find("0 0 0 RG"), std::string::npos) << content;
  EXPECT_NE(content.find("0.5 w"), std::string::npos) << content;
}

// The expected counts equal the usable height over the spacing, rounded down: 257 / 10 gives 25; a
// 10 mm start offset leaves 247 mm, 24 lines from 267 mm; 100 + 157 leaves none; 256.9 fits once.
// Spacing of zero or less draws nothing, and 0.0001 mm is held to MAX_RULED_LINES.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuledLineCounts,
    ::testing::Values(LineCase{"start_offset", page(10, 10, 0, true), 24, 267},
                      LineCase{"offsets_fill_usable_height", page(10, 100, 157, true), 0, 0},
                      LineCase{"negative_spacing", page(-10), 0, 0},
                      LineCase{"zero_spacing", page(0), 0, 0},
                      LineCase{"spacing_larger_than_page", page(400), 0, 0},
                      LineCase{"spacing_just_under_usable", page(256.9), 1, 277},
                      LineCase{"tiny_spacing_is_bounded", page(0.0001), static_cast<std::size_t>(MAX_RULED_LINES), 277}),
    [](const auto& info) { return std::string(info.param.name); });

struct OffsetCase {
  double start, end;
  const char* message;  // nullptr: no error
};

class LineOffsetErrors : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(LineOffsetErrors, MessageUsesShortestFloatText) {
  const auto& c = GetParam();
  auto r = buildPdf(page(10, c.start, c.end, true), {});
  if (c.message) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.message);
  } else {
    EXPECT_TRUE(r.ok()) << r.error();
  }
}

// A total of exactly 257 mm is allowed; only a larger one fails. Totals print as 257.5 and 300,
// with no trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineOffsetErrors,
    ::testing::Values(OffsetCase{100, 157.5, "Line offsets (257.5mm total) exceed usable page height (257mm)"},
                      OffsetCase{100, 157, nullptr},
                      OffsetCase{300, 0, "Line offsets (300mm total) exceed usable page height (257mm)"},
                      OffsetCase{0, 0, nullptr}));

TEST(PdfPage, OnePageA4WithTitleAndOneLayerHoldingTheDrawing) {
  const auto pdf = build(page(10));
  const std::string path = testing::writeTempFile("page.pdf", pdf);
  const auto info = testing::runProcess("pdfinfo", {path});
  EXPECT_NE(info.out.find("Title:           Template"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Pages:           1"), std::string::npos);
  EXPECT_NE(info.out.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info.out;

  // --qdf with object streams disabled gives a readable copy to search for dictionary entries, and
  // --static-id keeps its output the same between runs.
  const auto qdf = testing::runProcess("qpdf", {"--qdf", "--object-streams=disable", "--static-id", path, "-"});
  EXPECT_NE(qdf.out.find("/MediaBox ["), std::string::npos);
  EXPECT_NE(qdf.out.find("595.2756"), std::string::npos);
  EXPECT_NE(qdf.out.find("841.8898"), std::string::npos);
  EXPECT_NE(qdf.out.find("/Name (Layer 1)"), std::string::npos);
  EXPECT_NE(qdf.out.find("/Type /OCG"), std::string::npos);
  // The raw file is searched here because qpdf's qdf output leaves streams uncompressed.
  EXPECT_NE(std::string(pdf.begin(), pdf.end()).find("/Filter /FlateDecode"), std::string::npos);

  const std::string content = qpdfContentStream(pdf);
  // rfind from position 0 tests for a prefix: the content must open with the marked-content block
  // for the layer.
  EXPECT_EQ(content.rfind("/OC /oc1 BDC", 0), 0u) << content.substr(0, 40);
  EXPECT_NE(content.find("EMC"), std::string::npos);
}

TEST(PdfBuild, ProgressScheduleForAnEmptyPage) {
  std::vector<int> seen;
  BuildCallbacks cb;
  cb.progress = [&seen](int p) { seen.push_back(p); };
  ASSERT_TRUE(buildPdf(page(10), cb).ok());
  EXPECT_EQ(seen, (std::vector<int>{5, 15, 30, 45, 60, 80, 90, 100}));
}

TEST(PdfBuild, ElementProgressRoundsHalvesAwayFromZeroAndLimits) {
  // The expected values agree with fourth + third × first / second, rounded half away from zero
  // and held between the last two: 30 + 15 × 1/2 = 37.5 gives 38, 45 + 15 × 1/3 = 50, 60 + 20 ×
  // 3/3 = 80 at the upper limit, 60 + 20 × 1/8 = 62.5 gives 63.
  EXPECT_EQ(elementProgress(1, 2, 15, 30, 0, 100), 38);  // 37.5
  EXPECT_EQ(elementProgress(1, 3, 15, 45, 0, 100), 50);
  EXPECT_EQ(elementProgress(3, 3, 20, 60, 60, 80), 80);
  EXPECT_EQ(elementProgress(1, 8, 20, 60, 60, 80), 63);  // 62.5
}

TEST(PdfBuild, CancelledAtAnyCheckpointReturnsNoFile) {
  // An empty page has four cancel tests: before creating, after creating, after ruling, before writing.
  for (int stopAt = 1; stopAt <= 4; ++stopAt) {
    int tests = 0;
    BuildCallbacks cb;
    // isCancelled answers true from check number stopAt onwards, so each pass stops the build at a
    // different checkpoint.
    cb.isCancelled = [&tests, stopAt] { return ++tests >= stopAt; };
    auto r = buildPdf(page(10), cb);
    ASSERT_FALSE(r.ok()) << "checkpoint " << stopAt;
    EXPECT_EQ(r.error(), "PDF generation was cancelled");
  }
  int tests = 0;
  BuildCallbacks cb;
  // A threshold of 5 is never reached and the counter ends at 4, showing the build asks exactly
  // four times.
  cb.isCancelled = [&tests] { return ++tests >= 5; };
  EXPECT_TRUE(buildPdf(page(10), cb).ok());
  EXPECT_EQ(tests, 4);
}

}  // namespace
}  // namespace linewright::engine::pdf
