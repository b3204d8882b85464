// Page sizes and rulings as an outside reader sees them: the page box by pdfinfo, the paths by
// reading the content stream qpdf decompresses, the dots by poppler's rendering.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "src/geometry/ruling_layout.h"
#include "src/pdf/generator/pdf_generator.h"
#include "tests/support/outside_tools.h"

namespace linewright::engine::pdf {
namespace {

using testing::qpdfContentStream;
using testing::qpdfProblems;

// Dividing a page coordinate in points by this gives mm: 595.276 pt / 2.834646 = 210 mm, the A4
// width.
constexpr double WRITER_K = 2.834646;  // PDF points per mm as the file holds them

// One stroked segment with the graphics state it was stroked in; coordinates in mm.
struct Stroke {
  double x1, y1, x2, y2;
  std::string color;  // the RG operands, "0 0 0"
  double width;       // pt
  std::string dash;   // the d operands, "[] 0" when solid
  int cap;
  // Exact comparison works because a dot's m and l carry the same operands through the same
  // matrix, so both ends come out equal bit for bit.
  bool isDot() const { return x1 == x2 && y1 == y2; }
  bool isHorizontal() const { return y1 == y2 && x1 != x2; }
  bool isVertical() const { return x1 == x2 && y1 != y2; }
};

// Walks the content stream: q/Q, cm, RG, w, d, J, m, l, S; every other operator is skipped.
// Points are taken through the current matrix to the page, widths scaled with it.
std::vector<Stroke> strokes(const std::string& content) {
  // Brackets are padded with spaces so that "[3 2]0 d" splits into "[", "3", "2", "]", "0", "d",
  // and the dash array can be rebuilt from separate tokens.
  std::string spaced;
  for (const char ch : content) {
    if (ch == '[' || ch == ']') spaced += std::string(" ") + ch + ' ';
    else spaced += ch;
  }
  // The part of the graphics state that q saves and Q restores; the defaults are PDF's initial
  // state: black, width 1, solid, butt cap, identity matrix.
  struct State {
    std::string color = "0 0 0";
    double width = 1;
    std::string dash = "[] 0";
    int cap = 0;
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // the current matrix
    // Maps (x, y) by the matrix as a row vector, then divides by WRITER_K; under cm "2.834646 0 0
    // 2.834646 0 0" the point (10, 20) becomes (28.35, 56.69) pt, which is (10, 20) mm.
    std::pair<double, double> page(double x, double y) const {
      return {(a * x + c * y + e) / WRITER_K, (b * x + d * y + f) / WRITER_K};
    }
    // A uniform scale taken from the determinant: under a matrix that doubles both axes
    // (determinant 4), a 0.5 width becomes 1 pt on the page.
    double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
  };
  std::vector<State> saved;
  State state;
  std::vector<std::string> operands;
  std::vector<std::pair<double, double>> path;
  std::vector<Stroke> out;
  // Segments wait here for S, because colour, width, dash and cap are taken when the path is
  // stroked, while the matrix is applied as each point is added.
  std::vector<std::array<double, 4>> pending;
  std::istringstream in(spaced);
  for (std::string tok; in >> tok;) {
    // Brackets and tokens made only of digits, dots and minus signs are operands; any other token,
    // a name included, is taken as an operator.
    const bool operand = tok == "[" || tok == "]" || tok.find_first_not_of("0123456789.-") == std::string::npos;
    if (operand) {
      operands.push_back(tok);
      continue;
    }
    // num(0) is the last operand before the operator, so for "a b c d e f cm" num(5) is a and
    // num(0) is f.
    const auto num = [&](std::size_t i) { return std::stod(operands[operands.size() - 1 - i]); };
    if (tok == "q") saved.push_back(state);
    else if (tok == "Q" && !saved.empty()) state = saved.back(), saved.pop_back();
    else if (tok == "RG") state.color = operands[operands.size() - 3] + ' ' + operands[operands.size() - 2] + ' ' + operands.back();
    else if (tok == "w") state.width = num(0);
    else if (tok == "cm") {
      // The cm matrix is multiplied before the current one: with a current e = 10 and cm "2 0 0 2
      // 0 0", the result has a = 2 and e still 10, so points are scaled first and then moved.
      const double a = num(5), b = num(4), c = num(3), d = num(2), e = num(1), f = num(0);
      State& s = state;
      // Aggregate initialisation follows State's member order, so reordering its fields would
      // silently mix up these values.
      s = State{s.color, s.width, s.dash, s.cap, a * s.a + b * s.c, a * s.b + b * s.d, c * s.a + d * s.c,
                c * s.b + d * s.d, e * s.a + f * s.c + s.e, e * s.b + f * s.d + s.f};
    }
    else if (tok == "J") state.cap = int(num(0));
    else if (tok == "d") {
      std::string dash;
      // Joins tokens with single spaces but none after "[" or before "]": "[", "3", "2", "]", "0"
      // gives "[3 2] 0", and "[", "]", "0" gives "[] 0".
      for (const auto& o : operands) dash += (dash.empty() || o == "]" || dash.back() == '[' ? "" : " ") + o;
      state.dash = dash;
    } else if (tok == "m") path.assign(1, state.page(num(1), num(0)));
    else if (tok == "l" && !path.empty()) {
      const auto to = state.page(num(1), num(0));
      pending.push_back({path.back().first, path.back().second, to.first, to.second});
      path.push_back(to);
    } else if (tok == "S") {
      // Every pending segment takes the state current at S, its width scaled through the matrix to
      // page points.
      for (const auto& s : pending)
        out.push_back({s[0], s[1], s[2], s[3], state.color, state.width * state.scale(), state.dash, state.cap});
      pending.clear();
      path.clear();
    }
    operands.clear();
  }
  return out;
}

// Every test builds on this page, so the expected coordinates below start 20 mm inside each edge.
TemplateData page(PageSize size, double spacing, RulingKind kind = RulingKind::Lines) {
  TemplateData t;
  t.page_size = size;
  t.line_spacing = spacing;
  t.margins = {20, 20, 20, 20};
  t.ruling.kind = kind;
  return t;
}

// Records a failure if the build fails or qpdf reports any problem with the file; returns no bytes
// when the build fails.
std::vector<std::uint8_t> build(const TemplateData& t) {
  auto r = buildPdf(t, {});
  EXPECT_TRUE(r.ok()) << r.error();
  if (!r.ok()) return {};
  EXPECT_EQ(qpdfProblems(r.value()), "");
  return r.value();
}

std::vector<Stroke> only(const std::vector<Stroke>& all, bool (Stroke::*kind)() const) {
  std::vector<Stroke> out;
  for (const auto& s : all)
    if ((s.*kind)()) out.push_back(s);
  return out;
}

// Whether `v` lies on `origin` + n x `step` for a whole n, within 0.01 mm.
bool onGrid(double v, double origin, double step) {
  // The remainder is measured back in mm by multiplying by step: v = 25.004, origin 20, step 5
  // gives n = 1.0008, off by 0.004 mm, which passes.
  const double n = (v - origin) / step;
  return std::fabs(n - std::round(n)) * step < 0.01;
}

struct SizeCase {
  PageSize size;
  const char* pdfinfo;  // pdfinfo's "Page size:" text
  double widthMm, heightMm;
};

const SizeCase SIZES[] = {
    {PageSize::A4, "595.276 x 841.89 pts (A4)", 210, 297},
    {PageSize::Letter, "612 x 792 pts (letter)", 215.9, 279.4},
    {PageSize::Legal, "612 x 1008 pts", 215.9, 355.6},
    {PageSize::A5, "419.528 x 595.276 pts", 148, 210},
    {PageSize::B5, "515.905 x 728.504 pts", 182, 257},
};

TEST(PageSizes, PdfinfoReadsEachSizeAndTheLinesSpanItsContentArea) {
  for (const SizeCase& c : SIZES) {
    SCOPED_TRACE(std::string(pageSizeName(c.size)));
    const auto pdf = build(page(c.size, 10));
    const auto info = testing::runProcess("pdfinfo", {testing::writeTempFile("size.pdf", pdf)});
    // The padding after "Page size:" is part of the match, so the whole line must agree, paper
    // name in brackets included.
    EXPECT_NE(info.out.find(std::string("Page size:       ") + c.pdfinfo + "\n"), std::string::npos) << info.out;
    const auto lines = strokes(qpdfContentStream(pdf));
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines.front().y1, c.heightMm - 20, 0.01);
    EXPECT_NEAR(lines.front().x1, 20, 0.01);
    EXPECT_NEAR(lines.front().x2, c.widthMm - 20, 0.01);
  }
}

// The number of lines is the layout rule's: the height between the margins in whole spacings,
// truncated (so the space under the last line is at least one spacing).
TEST(PageSizes, LineCountFollowsThePageHeight) {
  // Each count is the truncated quotient: A4 at 10 mm gives 257 / 10 = 25.7, so 25 lines; Letter
  // at 8 mm gives 239.4 / 8 = 29.9, so 29.
  const struct {
    PageSize size;
    double spacing;
    std::size_t lines;
  } cases[] = {
      {PageSize::A4, 5, 51},      {PageSize::A4, 8, 32},      {PageSize::A4, 10, 25},     {PageSize::A4, 15, 17},
      {PageSize::Letter, 5, 47},  {PageSize::Letter, 8, 29},  {PageSize::Letter, 10, 23}, {PageSize::Letter, 15, 15},
      {PageSize::Legal, 5, 63},   {PageSize::Legal, 8, 39},   {PageSize::Legal, 10, 31},  {PageSize::Legal, 15, 21},
      {PageSize::A5, 7, 24},      {PageSize::A5, 8, 21},      {PageSize::A5, 10, 17},     {PageSize::A5, 15, 11},
      {PageSize::B5, 5, 43},      {PageSize::B5, 8, 27},      {PageSize::B5, 10, 21},     {PageSize::B5, 15, 14},
  };
  for (const auto& c : cases) {
    const auto lines = strokes(qpdfContentStream(build(page(c.size, c.spacing))));
    EXPECT_EQ(lines.size(), c.lines) << pageSizeName(c.size) << " at " << c.spacing << " mm";
    const double height = pageDimensions(c.size).height;
    // On A4 at 10 mm the 25 lines run from 277 down to 37 mm, above the limit of 30 mm.
    for (const auto& l : lines) EXPECT_GE(l.y1, 20 + c.spacing - 0.01) << pageSizeName(c.size);
    EXPECT_EQ(std::size_t((height - 40) / c.spacing), c.lines) << "the table itself";
  }
}

TEST(PageSizes, TheWatermarkIsCentredOnEveryPage) {
  for (const SizeCase& c : SIZES) {
    TemplateData t = page(c.size, 10);
    t.watermark = Watermark{"W", 40, {128, 128, 128}, 0.3, 0};
    const std::string content = qpdfContentStream(build(t));
    // A flat watermark starts left of the centre by half its estimated width: 0.6 x 40 / 2 points.
    std::ostringstream matrix;
    // On A4: cx = 105 × 2.83465 − 12 = 285.64 pt and cy = 148.5 × 2.83465 = 420.95 pt.
    const double cx = c.widthMm / 2 * 2.83465 - 12, cy = c.heightMm / 2 * 2.83465;
    const auto at = content.find(" Tm");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the line holding the first Tm; on the stream's first line rfind gives npos, and
    // npos + 1 wraps to 0.
    std::istringstream tm(content.substr(content.rfind('\n', at) + 1, at - content.rfind('\n', at) - 1));
    double a, b, cc, d, e, f;
    tm >> a >> b >> cc >> d >> e >> f;
    EXPECT_NEAR(e, cx, 0.001) << pageSizeName(c.size);
    EXPECT_NEAR(f, cy, 0.001) << pageSizeName(c.size);
  }
}

TEST(Rulings, EveryRulingIsVectorPathsWithNoImage) {
  for (const RulingKind kind : RULING_KINDS) {
    TemplateData t = page(PageSize::A4, 5, kind);
    t.ruling.marginRule.enabled = true;
    const auto pdf = build(t);
    // pdfimages -list prints its table heading even for a file with no images, so only the line
    // count shows whether any image is listed.
    const auto list = testing::runProcess("pdfimages", {"-list", testing::writeTempFile("ruling.pdf", pdf)});
    // The two heading lines of the listing and nothing else.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << rulingKindName(kind) << "\n" << list.out;
    EXPECT_FALSE(strokes(qpdfContentStream(pdf)).empty()) << rulingKindName(kind);
  }
}

TEST(Rulings, DotsSitOnTheSpacingGridAcrossTheContentArea) {
  TemplateData t = page(PageSize::A4, 5, RulingKind::DotGrid);
  t.ruling.weight = 0.75;
  t.ruling.color = {30, 60, 90};
  const auto pdf = build(t);
  const auto all = strokes(qpdfContentStream(pdf));
  const auto dots = only(all, &Stroke::isDot);
  // A dot grid draws nothing but dots, so no stroke on this page is a line.
  ASSERT_EQ(dots.size(), all.size());
  // 257 mm hold 51 rows (the lines' rule); 170 mm hold 35 columns, both edges included.
  ASSERT_EQ(dots.size(), 51u * 35u);
  // Keys are coordinates in hundredths of a mm, so dots that differ only by rounding noise share a
  // row or a column.
  std::map<long, int> rows, columns;
  for (const auto& d : dots) {
    EXPECT_TRUE(onGrid(d.x1, 20, 5) && onGrid(d.y1, 277, 5)) << d.x1 << ", " << d.y1;
    EXPECT_GE(d.x1, 20 - 0.01);
    EXPECT_LE(d.x1, 190 + 0.01);
    EXPECT_LE(d.y1, 277 + 0.01);
    EXPECT_GE(d.y1, 20 + 5 - 0.01);
    ++rows[std::lround(d.y1 * 100)];
    ++columns[std::lround(d.x1 * 100)];
    EXPECT_NEAR(d.width, 1.5, 1e-6);  // diameter twice the weight
    EXPECT_EQ(d.cap, 1);      // round: a zero-length stroke shows as a dot
    EXPECT_EQ(d.dash, "[] 0");
    // Each channel divided by 255 to four places: 30 / 255 = 0.1176, 60 / 255 = 0.2353, 90 / 255 =
    // 0.3529.
    EXPECT_EQ(d.color, "0.1176 0.2353 0.3529");
  }
  EXPECT_EQ(rows.size(), 51u);
  EXPECT_EQ(columns.size(), 35u);
  EXPECT_LT(pdf.size(), 30u * 1024) << "a dot grid page stays small";
}

// Poppler draws each zero-length round-capped stroke as a dot: dark at a grid point, paper between.
TEST(Rulings, DotsShowWhenThePageIsRendered) {
  TemplateData t = page(PageSize::A4, 10, RulingKind::DotGrid);
  t.ruling.weight = 2;  // 4 pt dots, about 8 pixels at 144 per inch
  const std::string pdf = testing::writeTempFile("dots.pdf", build(t));
  const std::string base = testing::tempPath("dots");
  ASSERT_EQ(testing::runProcess("pdftoppm", {"-r", "144", "-gray", pdf, base}).exitCode, 0);
  std::ifstream in(base + "-1.pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  // Skips the single whitespace byte between the header and the raster.
  in.get();
  std::vector<unsigned char> px(std::size_t(w) * std::size_t(h));
  in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()));
  ASSERT_EQ(magic, "P5");
  // Converts mm to pixels at 144 per inch, y counted from the top like the raster rows: 20 mm is
  // 113.4, rounded to 113.
  const auto at = [&](double xMm, double yFromTopMm) {
    return px[std::size_t(std::lround(yFromTopMm / 25.4 * 144)) * std::size_t(w) + std::size_t(std::lround(xMm / 25.4 * 144))];
  };
  // 20 and 120 mm from the top are 277 and 177 mm from the bottom, both on the 10 mm grid from the
  // top line; x = 20, 100 and 190 lie on it from the left margin.
  for (const double x : {20.0, 100.0, 190.0}) {
    for (const double y : {20.0, 120.0}) {
      EXPECT_LT(at(x, y), 64) << "dot at " << x << ", " << y;
      // 5 mm right and 5 mm down is midway between four dots, far from any 4 pt dot, which is
      // about 1.4 mm across.
      EXPECT_GT(at(x + 5, y + 5), 250) << "paper at " << x + 5 << ", " << y + 5;
    }
  }
}

TEST(Rulings, SquaredGridClosesEverySquareFromTheFirstRowToTheLast) {
  const auto all = strokes(qpdfContentStream(build(page(PageSize::A4, 10, RulingKind::SquaredGrid))));
  const auto rows = only(all, &Stroke::isHorizontal);
  const auto columns = only(all, &Stroke::isVertical);
  ASSERT_EQ(rows.size(), 25u);  // the lines' rule
  ASSERT_EQ(columns.size(), 18u);  // 170 mm: 0, 10, ..., 170
  for (std::size_t j = 0; j < columns.size(); ++j) {
    EXPECT_NEAR(columns[j].x1, 20 + 10.0 * double(j), 0.01);
    EXPECT_NEAR(columns[j].y1, 277, 0.01);
    // Columns stop at the lowest row, 277 − 24 × 10 = 37 mm, not at the bottom margin, so the last
    // row of squares is closed.
    EXPECT_NEAR(columns[j].y2, 37, 0.01);
  }
}

TEST(Rulings, HandwritingGroupsHaveADashedMidlineHalfwayAndAGapOfOneSpacing) {
  TemplateData t = page(PageSize::Letter, 8, RulingKind::Handwriting);
  const auto all = strokes(qpdfContentStream(build(t)));
  std::vector<Stroke> solid, dashed;
  for (const auto& s : all) (s.dash == "[] 0" ? solid : dashed).push_back(s);
  // 239.4 mm hold 29 rows: 14 groups, the last row left empty.
  ASSERT_EQ(solid.size(), 28u);
  ASSERT_EQ(dashed.size(), 14u);
  for (std::size_t g = 0; g < dashed.size(); ++g) {
    // Solid rows are taken in pairs in stream order: each group's top line, then its base line.
    const double top = solid[2 * g].y1, base = solid[2 * g + 1].y1;
    // Each group takes two spacings, 16 mm, starting at 279.4 − 20 = 259.4 mm.
    EXPECT_NEAR(top, 259.4 - 16.0 * double(g), 0.01) << "group " << g;
    EXPECT_NEAR(top - base, 8, 0.01) << "group " << g;
    EXPECT_NEAR(dashed[g].y1, base + 4, 0.01) << "group " << g;
    if (g + 1 < dashed.size()) EXPECT_NEAR(base - solid[2 * g + 2].y1, 8, 0.01) << "gap after group " << g;
    EXPECT_EQ(dashed[g].dash, "[3 2] 0");  // 6 and 4 times the 0.5 pt weight
    EXPECT_EQ(dashed[g].cap, 0);
  }
}

TEST(Rulings, StylesColourWeightAndMarginRuleApplyToEveryKindOfLine) {
  const struct {
    LineStyle style;
    const char* dash;
    int cap;
  } styles[] = {{LineStyle::Solid, "[] 0", 0}, {LineStyle::Dashed, "[6 4] 0", 0}, {LineStyle::Dotted, "[0 3] 0", 1}};
  for (const RulingKind kind : {RulingKind::Lines, RulingKind::SquaredGrid, RulingKind::Handwriting, RulingKind::DotGrid}) {
    for (const auto& st : styles) {
      SCOPED_TRACE(std::string(rulingKindName(kind)) + " " + std::string(lineStyleName(st.style)));
      TemplateData t = page(PageSize::B5, 10, kind);
      t.ruling.style = st.style;
      t.ruling.weight = 1;
      t.ruling.color = {0, 0, 255};
      t.ruling.marginRule = {true, 25, {232, 160, 168}};
      const auto all = strokes(qpdfContentStream(build(t)));
      std::vector<Stroke> rule, ruling;
      // The margin rule is picked out by colour: 232, 160 and 168 divided by 255.
      for (const auto& s : all) (s.color == "0.9098 0.6275 0.6588" ? rule : ruling).push_back(s);
      ASSERT_EQ(rule.size(), 1u);
      EXPECT_NEAR(rule[0].x1, 45, 0.01);
      EXPECT_TRUE(rule[0].isVertical());
      EXPECT_EQ(rule[0].dash, "[] 0");
      EXPECT_EQ(rule[0].cap, 0);
      EXPECT_EQ(rule[0].width, 1);
      double top = 0, bottom = 1000;
      for (const auto& s : ruling) {
        EXPECT_EQ(s.color, "0 0 1");
        top = std::max(top, s.y1);
        // y2 counts toward the lowest point because vertical strokes run downwards from y1.
        bottom = std::min({bottom, s.y1, s.y2});
        if (kind == RulingKind::DotGrid) continue;
        // Under Dashed the midline's dash equals the style's, so it is checked with the rest.
        if (kind == RulingKind::Handwriting && s.dash == "[6 4] 0" && st.style != LineStyle::Dashed) continue;  // midline
        EXPECT_EQ(s.dash, st.dash);
        EXPECT_EQ(s.cap, st.cap);
        EXPECT_EQ(s.width, 1);
      }
      EXPECT_NEAR(rule[0].y1, top, 0.01);
      EXPECT_NEAR(rule[0].y2, bottom, 0.01);
    }
  }
}

TEST(Rulings, LineOffsetsKeepTheirMeaningForEveryRuling) {
  for (const RulingKind kind : RULING_KINDS) {
    TemplateData t = page(PageSize::A5, 10, kind);
    t.line_start_offset = 15;
    t.line_end_offset = 40;
    const auto all = strokes(qpdfContentStream(build(t)));
    ASSERT_FALSE(all.empty());
    double top = 0, bottom = 1000;
    for (const auto& s : all) top = std::max({top, s.y1, s.y2}), bottom = std::min({bottom, s.y1, s.y2});
    // The region runs from 175 mm (15 below the top margin) down to 60 mm (40 above the bottom
    // one); 115 mm hold 11 rows: the lowest at 75 mm.
    EXPECT_NEAR(top, 175, 0.01) << rulingKindName(kind);
    // Handwriting fills the 11 rows with five two-row groups, so its lowest base line is 175 − 90
    // = 85 mm.
    EXPECT_NEAR(bottom, kind == RulingKind::Handwriting ? 85 : 75, 0.01) << rulingKindName(kind);
  }
  TemplateData t = page(PageSize::A5, 10, RulingKind::DotGrid);
  t.line_start_offset = 100;
  t.line_end_offset = 80;
  auto r = buildPdf(t, {});
  ASSERT_FALSE(r.ok());
  // 100 + 80 = 180 mm of offsets against 210 − 40 = 170 mm between the margins; the message is
  // compared in full.
  EXPECT_EQ(r.error(), "Line offsets (180mm total) exceed usable page height (170mm)");
}

TEST(Rulings, AnyRulingButTheDefaultKeepsItsStateToItself) {
  TemplateData t = page(PageSize::A4, 10, RulingKind::Lines);
  t.ruling.style = LineStyle::Dotted;
  const std::string content = qpdfContentStream(build(t));
  const auto q = content.find("q\n"), Q = content.find("Q\n");
  ASSERT_NE(q, std::string::npos);
  ASSERT_NE(Q, std::string::npos);
  EXPECT_LT(content.find("1 J"), Q);
  // No dash is set after that Q, so only the Q undoes the dotted dash for whatever follows.
  EXPECT_EQ(content.find(" d\n", Q), std::string::npos) << "no dash after the ruling";
}

// The margin rule lies on the content area or not at all; the layout the canvas draws from is the
// one the page is built from.
TEST(Rulings, AMarginRuleBeyondTheContentAreaIsLeftOut) {
  const struct {
    double distance;
    bool drawn;
  } cases[] = {{0, true}, {170, true}, {170.5, false}, {210, false}};
  for (const auto& c : cases) {
    TemplateData t = page(PageSize::A4, 10, RulingKind::Lines);
    t.ruling.marginRule = {true, c.distance, {255, 0, 0}};
    // The layout is computed from the same fields the page is built from and must agree with what
    // the page shows.
    const auto layout = geometry::rulingLayout(t.page_size, t.margins, t.line_spacing, t.line_start_offset,
                                               t.line_end_offset, t.ruling);
    EXPECT_EQ(layout.hasMarginRule, c.drawn) << c.distance;
    std::size_t red = 0;
    for (const auto& s : strokes(qpdfContentStream(build(t)))) red += s.color == "1 0 0";
    EXPECT_EQ(red, c.drawn ? 1u : 0u) << c.distance;
  }
}

TEST(Rulings, ATinySpacingIsBounded) {
  // At 0.05 mm an unbounded grid would hold about 5140 × 3401, some 17.5 million dots; the test
  // requires at most 100,000.
  TemplateData t = page(PageSize::A4, 0.05, RulingKind::DotGrid);
  const auto dots = strokes(qpdfContentStream(build(t)));
  EXPECT_GT(dots.size(), 90'000u);
  EXPECT_LE(dots.size(), 100'000u);
  t.ruling.kind = RulingKind::SquaredGrid;
  EXPECT_LE(strokes(qpdfContentStream(build(t))).size(), 4000u);
}

}  // namespace
}  // namespace linewright::engine::pdf
