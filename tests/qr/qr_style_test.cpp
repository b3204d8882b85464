/*
 * Checks the geometry and style choices the QR renderer rests on: module size and canvas per
 * symbol width, per-shape module masks, the finder figure and its sampled mask, nearest-neighbour
 * scaling and whether modules survive it, parsing of shape, corner and level texts, gradients,
 * logo boxes, background alpha and the error wording. The finder tests check properties of the
 * masks rather than pixel tables, through small helpers that count painted pixels, measure runs
 * along a line and flood-fill from outside. Every value is computed in memory, with nothing
 * rendered or decoded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "src/qr/qr_style.h"

namespace linewright::engine {
namespace {

// Masks hold 0 or 1 per pixel, so their sum is the count of painted pixels; the 0u start keeps the
// sum unsigned.
std::uint32_t painted(const std::vector<std::uint8_t>& mask) { return std::accumulate(mask.begin(), mask.end(), 0u); }

// The module size is the size divided by the span, rounded up, so the canvas is at least the size:
// 100 over the 29-module span of version 1 gives 4 pixels and a 116-pixel canvas.
TEST(QrGeometry, ModuleSizeAndCanvasPerSizeAndVersion) {
  struct Case {
    std::uint32_t size;
    int version;
    std::uint32_t m, canvas;
  };
  const Case cases[] = {
      {290, 1, 10, 290},  // fits exactly, no scaling
      {100, 1, 4, 116},   // rounded up, scaled down to 100
      {500, 35, 4, 660},  // the editor's largest canvas
      {0, 1, 0, 0},       // empty canvas
      {1, 40, 1, 185},
  };
  for (const Case& c : cases) {
    // The span is the symbol's width, 17 + 4 per version, plus four quiet modules on each side.
    const std::uint32_t span = 17 + 4 * std::uint32_t(c.version) + 8;
    EXPECT_EQ(moduleSize(c.size, span), c.m) << c.size << " v" << c.version;
    EXPECT_EQ(moduleSize(c.size, span) * span, c.canvas) << c.size << " v" << c.version;
  }
  for (int v = 1; v <= 40; ++v) {
    // At size 50, version 6 spans 49 modules, so 50/49 rounds up to 2; version 7 spans 53, over
    // 50, and gets 1.
    EXPECT_EQ(moduleSize(50, 17 + 4 * std::uint32_t(v) + 8), v <= 6 ? 2u : 1u) << "size 50, version " << v;
  }
  EXPECT_EQ(moduleSize(0xFFFFFFFFu, 1), 0xFFFFFFFFu);  // saturates rather than wrapping
}

// Rounding removes nothing at 4 pixels, so rounded and squircle still paint all 16; the
// differences between shapes show at 8 pixels.
TEST(QrGeometry, PixelsPaintedPerShapeAtFourAndEightPixelModules) {
  struct Case {
    ModuleShape shape;
    std::uint32_t at4, at8;
  };
  const Case cases[] = {
      {ModuleShape::Square, 16, 64},   {ModuleShape::Rounded, 16, 60}, {ModuleShape::Circle, 12, 52},
      {ModuleShape::Dots, 4, 24},      {ModuleShape::Diamond, 12, 40}, {ModuleShape::Squircle, 16, 60},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(painted(moduleMask(c.shape, 4)), c.at4) << int(c.shape);
    EXPECT_EQ(painted(moduleMask(c.shape, 8)), c.at8) << int(c.shape);
  }
  // Dots keep only the centre 2 x 2; circle and diamond drop exactly the four corner pixels.
  EXPECT_EQ(moduleMask(ModuleShape::Dots, 4), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0}));
  // Masks are row-major, so each group of four values is one pixel row.
  for (ModuleShape s : {ModuleShape::Circle, ModuleShape::Diamond}) {
    EXPECT_EQ(moduleMask(s, 4), (std::vector<std::uint8_t>{0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}));
  }
}

// All four corner styles, the set every finder test runs over.
const CornerStyle CORNER_STYLES[] = {CornerStyle::Square, CornerStyle::Rounded, CornerStyle::Diamond, CornerStyle::Circle};

// The standard finder pattern at one pixel per module: dark ring, light ring, dark 3 x 3 eye.
bool standardFinderDark(std::uint32_t c, std::uint32_t r) {
  // The Chebyshev distance from the centre cell (3, 3) gives the ring index: 0 and 1 are the eye,
  // 2 the light ring and 3 the outer dark ring, so (1, 3) is light and (0, 3) dark.
  const std::uint32_t ring = std::max(c > 3 ? c - 3 : 3 - c, r > 3 ? r - 3 : 3 - r);
  return ring != 2;
}

// Lengths of the runs of equal values along a line of the mask.
std::vector<std::uint32_t> runs(const std::vector<std::uint8_t>& mask, std::uint32_t side, std::uint32_t x0,
                                std::uint32_t y0, int dx, int dy) {
  std::vector<std::uint32_t> out;
  // Two is a value no mask holds, so the first pixel always opens a run; the walk stops at the
  // mask's edge, and only steps of 0 and 1 are used here.
  std::uint8_t last = 2;
  for (std::uint32_t x = x0, y = y0; x < side && y < side; x += dx, y += dy) {
    const std::uint8_t v = mask[std::size_t(y) * side + x];
    if (v == last) ++out.back();
    else out.push_back(1), last = v;
  }
  return out;
}

// Along both centre lines every style must give the standard 1:1:3:1:1 runs, so rounding the
// corners leaves the cross-section through the centre unchanged.
TEST(QrFinderFigure, CentreLinesCrossOneToOneToThreeToOneToOne) {
  for (CornerStyle style : CORNER_STYLES) {
    for (std::uint32_t m : {3u, 5u, 7u, 9u, 15u}) {  // odd: one pixel row lies on the centre line
      const auto mask = finderMask(style, m);
      // With odd m, side / 2 = (7m - 1) / 2 is the middle pixel row: 10 of 21 at m = 3.
      const std::uint32_t side = 7 * m, centre = side / 2;
      const std::vector<std::uint32_t> expected{m, m, 3 * m, m, m};
      EXPECT_EQ(runs(mask, side, 0, centre, 1, 0), expected) << int(style) << " m=" << m << " across";
      EXPECT_EQ(runs(mask, side, centre, 0, 0, 1), expected) << int(style) << " m=" << m << " down";
      EXPECT_EQ(mask[std::size_t(centre) * side], 1) << "the ring reaches the pattern's edge";
    }
  }
}

TEST(QrFinderFigure, EveryLineThroughTheCentreKeepsTheProportions) {
  // The ring's edges and the eye's edge are one distance at 3.5, 2.5 and 1.5: the distance
  // grows in proportion along any ray, so every ray meets them in the same proportions.
  for (CornerStyle style : CORNER_STYLES) {
    // The figure is the style's distance function in module units about the pattern's centre, with
    // edges at 1.5, 2.5 and 3.5 as the sampling test uses.
    const FinderFigure figure = finderFigure(style);
    for (float angle = 0.0f; angle < 6.3f; angle += 0.37f) {
      // unit is the distance at a vector of length one; angles step by 0.37 radians to just past a
      // full turn.
      const float u = std::cos(angle), v = std::sin(angle), unit = finderDistance(figure, u, v);
      ASSERT_GT(unit, 0.0f);
      for (float t : {0.5f, 1.5f, 2.0f, 3.25f}) {
        EXPECT_NEAR(finderDistance(figure, t * u, t * v), t * unit, 1e-4f) << int(style) << " angle " << angle;
      }
    }
  }
}

// Light pixels reachable from outside the pattern, four-connected, on a one-pixel light border.
std::vector<std::uint8_t> outsideReach(const std::vector<std::uint8_t>& mask, std::uint32_t side) {
  // The fill runs on a canvas one pixel larger on every side, so it can walk round the whole
  // pattern from corner (0, 0).
  const std::uint32_t w = side + 2;
  std::vector<std::uint8_t> seen(std::size_t(w) * w, 0);
  const auto dark = [&](std::uint32_t x, std::uint32_t y) {
    // Canvas coordinates are shifted by one from the mask's, and border pixels are never dark.
    return x > 0 && y > 0 && x <= side && y <= side && mask[std::size_t(y - 1) * side + (x - 1)];
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stack{{0, 0}};
  seen[0] = 1;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    const std::pair<int, int> steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& [dx, dy] : steps) {
      // A step of -1 from 0 wraps the unsigned coordinate to its maximum, which the bound check
      // against w rejects.
      const std::uint32_t nx = x + dx, ny = y + dy;
      if (nx >= w || ny >= w || seen[std::size_t(ny) * w + nx] || dark(nx, ny)) continue;
      seen[std::size_t(ny) * w + nx] = 1;
      stack.push_back({nx, ny});
    }
  }
  return seen;
}

// A closed outer ring keeps the light ring away from the light outside, which a scanner needs to
// see the 1:1:3:1:1 proportions.
TEST(QrFinderFigure, RingIsClosedAndEveryStyleShowsItsShape) {
  for (CornerStyle style : CORNER_STYLES) {
    for (std::uint32_t m : {3u, 4u, 8u, 12u}) {
      const auto mask = finderMask(style, m);
      const std::uint32_t side = 7 * m;
      const auto reach = outsideReach(mask, side);
      // The light ring (second module from the edge, on the centre row) is cut off from outside.
      const std::uint32_t gapX = m + m / 2, centre = side / 2;
      // The reach index adds one to row and column for the border.
      EXPECT_FALSE(reach[std::size_t(centre + 1) * (side + 2) + gapX + 1]) << int(style) << " m=" << m;
      // The outer corner pixel is dark only for the square style.
      EXPECT_EQ(mask[0], style == CornerStyle::Square ? 1 : 0) << int(style) << " m=" << m;
    }
  }
}

// Each pixel is dark exactly where the figure, sampled at the pixel's centre, lies in the eye (up
// to 1.5) or the outer ring (above 2.5 up to 3.5), so mask and figure never differ.
TEST(QrFinderFigure, MaskIsTheFigureSampledAtPixelCentres) {
  for (CornerStyle style : CORNER_STYLES) {
    const FinderFigure figure = finderFigure(style);
    for (std::uint32_t m : {3u, 4u, 7u, 11u, 20u}) {
      const auto mask = finderMask(style, m);
      std::size_t differing = 0;
      for (std::uint32_t j = 0; j < 7 * m; ++j) {
        for (std::uint32_t i = 0; i < 7 * m; ++i) {
          // Pixel centres map into module units centred on the pattern: at m = 4, pixel 0 lies at
          // 0.125 - 3.5 = -3.375.
          const float d = finderDistance(figure, (float(i) + 0.5f) / float(m) - 3.5f, (float(j) + 0.5f) / float(m) - 3.5f);
          differing += mask[std::size_t(j) * 7 * m + i] != ((d <= 1.5f || (d > 2.5f && d <= 3.5f)) ? 1 : 0);
        }
      }
      EXPECT_EQ(differing, 0u) << int(style) << " m=" << m;
    }
  }
}

// The square style is the standard pattern cell for cell; at 1 and 2 pixels per module every style
// falls back to it, and from 3 pixels each other style must differ from it.
TEST(QrFinderFigure, SquareIsTheStandardPatternAndSmallModulesAreSquareForEveryStyle) {
  for (std::uint32_t m : {1u, 2u, 3u, 6u}) {
    const auto square = finderMask(CornerStyle::Square, m);
    for (std::uint32_t y = 0; y < 7 * m; ++y)
      for (std::uint32_t x = 0; x < 7 * m; ++x)
        ASSERT_EQ(square[std::size_t(y) * 7 * m + x], standardFinderDark(x / m, y / m) ? 1 : 0) << m;
  }
  for (CornerStyle style : CORNER_STYLES) {
    EXPECT_EQ(finderMask(style, 1), finderMask(CornerStyle::Square, 1)) << int(style);
    EXPECT_EQ(finderMask(style, 2), finderMask(CornerStyle::Square, 2)) << int(style);
    if (style != CornerStyle::Square) EXPECT_NE(finderMask(style, 3), finderMask(CornerStyle::Square, 3)) << int(style);
  }
}

// Nearest-neighbour shrinking keeps only some source pixels; shapes that paint part of a 3-pixel
// module, dots and diamonds here, can lose all of a module's paint, while full squares and circles
// keep some, and no scaling keeps everything.
TEST(QrGeometry, ModulesSurviveScalingUnlessTheSamplingSkipsTheirPaint) {
  struct Case {
    const char* what;
    ModuleShape shape;
    std::uint32_t m, span, size;
    bool survives;
  } cases[] = {
      {"squares shrunk from 123 to 100", ModuleShape::Square, 3, 41, 100, true},
      {"circles of 3 pixels fill their module", ModuleShape::Circle, 3, 49, 100, true},
      {"dots of 3 pixels shrunk from 123 to 100", ModuleShape::Dots, 3, 41, 100, false},
      {"dots of 3 pixels shrunk from 111 to 100", ModuleShape::Dots, 3, 37, 100, false},
      {"diamonds of 3 pixels shrunk from 147 to 100", ModuleShape::Diamond, 3, 49, 100, false},
      {"dots of 3 pixels unscaled", ModuleShape::Dots, 3, 41, 123, true},
      {"dots of 10 pixels shrunk from 290 to 200", ModuleShape::Dots, 10, 29, 200, true},
      {"two-pixel squares shrunk from 98 to 50", ModuleShape::Rounded, 2, 49, 50, true},
      {"one-pixel modules: 53 columns into 50", ModuleShape::Square, 1, 53, 50, false},
      {"no modules", ModuleShape::Square, 0, 41, 100, false},
  };
  // One-pixel modules lose whole columns when 53 become 50, and a module size of 0 never survives.
  for (const Case& c : cases) EXPECT_EQ(modulesSurviveScaling(c.shape, c.m, c.span, c.size), c.survives) << c.what;
}

// Modules of 1 and 2 pixels are fully painted whatever the shape.
TEST(QrGeometry, TwoAndOnePixelModulesAreAlwaysFull) {
  for (auto s : {ModuleShape::Square, ModuleShape::Rounded, ModuleShape::Circle, ModuleShape::Dots,
                 ModuleShape::Diamond, ModuleShape::Squircle}) {
    EXPECT_EQ(painted(moduleMask(s, 2)), 4u) << int(s);
    EXPECT_EQ(painted(moduleMask(s, 1)), 1u) << int(s);
  }
}

// Matching ignores case and accepts "circles" for circle, but does not trim, so " dots" and any
// unknown or empty text give Square.
TEST(QrStyleChoice, ShapeTextsAreCaseInsensitiveAndUnknownIsSquare) {
  const std::pair<const char*, ModuleShape> cases[] = {
      {"rounded", ModuleShape::Rounded},   {"ROUNDED", ModuleShape::Rounded},  {"circle", ModuleShape::Circle},
      {"circles", ModuleShape::Circle},    {"CiRcLeS", ModuleShape::Circle},   {"dots", ModuleShape::Dots},
      {"Diamond", ModuleShape::Diamond},   {"SQUIRCLE", ModuleShape::Squircle}, {"square", ModuleShape::Square},
      {"", ModuleShape::Square},           {"star", ModuleShape::Square},      {" dots", ModuleShape::Square},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(parseModuleShape(text), shape) << '"' << text << '"';
}

// An absent style is Square; unlike the shapes, "circles" is not taken for Circle, and a shape
// name such as "dots" is no corner style, so both give Square.
TEST(QrStyleChoice, CornerStyleTexts) {
  const std::pair<std::optional<std::string>, CornerStyle> cases[] = {
      {std::nullopt, CornerStyle::Square},   {"rounded", CornerStyle::Rounded}, {"DIAMOND", CornerStyle::Diamond},
      {"Circle", CornerStyle::Circle},       {"circles", CornerStyle::Square},  {"square", CornerStyle::Square},
      {"dots", CornerStyle::Square},         {"", CornerStyle::Square},
  };
  for (const auto& [text, style] : cases) EXPECT_EQ(parseCornerStyle(text), style) << text.value_or("(absent)");
}

// Only the exact letters L, M, Q and H are levels; anything else is M with a warning. The largest
// logo ratio is 0.3 except 0.4 at H, and a logo warns at L, M and every fallback.
TEST(QrStyleChoice, LevelTextIsExactAndSelectsTheLogoLimit) {
  struct Case {
    const char* text;
    QrLevel level;
    float largest;
    bool warns;
  };
  const Case cases[] = {{"L", QrLevel::L, 0.3f, true}, {"M", QrLevel::M, 0.3f, true}, {"Q", QrLevel::Q, 0.3f, false},
                        {"H", QrLevel::H, 0.4f, false}, {"h", QrLevel::M, 0.3f, true}, {"", QrLevel::M, 0.3f, true},
                        {"HH", QrLevel::M, 0.3f, true}, {"q", QrLevel::M, 0.3f, true}};
  for (const Case& c : cases) {
    const LevelChoice got = selectLevel(c.text);
    EXPECT_EQ(got.level, c.level) << c.text;
    EXPECT_EQ(got.largestLogoRatio, c.largest) << c.text;
    EXPECT_EQ(got.warnWithLogo, c.warns) << c.text;
  }
}

TEST(QrGeometry, FinderZonesAreTheThreeSevenModuleCorners) {
  // Width 21 is version 1; its finder zones are the 7-module corners at columns and rows 0 to 6
  // and 14 to 20, except the bottom-right one.
  const std::uint32_t n = 21;
  EXPECT_TRUE(inFinderZone(0, 0, n));
  EXPECT_TRUE(inFinderZone(6, 6, n));
  EXPECT_FALSE(inFinderZone(7, 0, n));
  EXPECT_TRUE(inFinderZone(14, 0, n));
  EXPECT_TRUE(inFinderZone(20, 6, n));
  EXPECT_FALSE(inFinderZone(20, 7, n));
  EXPECT_TRUE(inFinderZone(0, 14, n));
  EXPECT_TRUE(inFinderZone(6, 20, n));
  EXPECT_FALSE(inFinderZone(14, 14, n));  // no finder at the bottom-right
  EXPECT_FALSE(inFinderZone(10, 10, n));
}

// t is x / (size - 1) across, y / (size - 1) down and (x + y) / (2 (size - 1)) diagonally; each
// channel is start + t (end - start), rounded half away from zero, so halfway from 0 to 255 gives
// 128.
TEST(QrGradient, ParameterAlongEachDirectionAndRounding) {
  const GradientOptions h{{0, 0, 0}, {255, 100, 1}, GradientDirection::Horizontal};
  EXPECT_EQ(gradientColour(h, 0, 7, 10), (Rgb{0, 0, 0}));
  EXPECT_EQ(gradientColour(h, 9, 0, 10), (Rgb{255, 100, 1}));
  // x = 1 of 3 pixels is t = 0.5: 0.5 rounds away from zero.
  EXPECT_EQ(gradientColour(h, 1, 0, 3), (Rgb{128, 50, 1}));
  const GradientOptions v{{10, 20, 30}, {20, 40, 60}, GradientDirection::Vertical};
  EXPECT_EQ(gradientColour(v, 2, 0, 5), (Rgb{10, 20, 30}));
  EXPECT_EQ(gradientColour(v, 0, 4, 5), (Rgb{20, 40, 60}));
  EXPECT_EQ(gradientColour(v, 0, 2, 5), (Rgb{15, 30, 45}));
  const GradientOptions d{{255, 0, 0}, {0, 0, 255}, GradientDirection::Diagonal};
  EXPECT_EQ(gradientColour(d, 0, 0, 11), (Rgb{255, 0, 0}));
  EXPECT_EQ(gradientColour(d, 10, 10, 11), (Rgb{0, 0, 255}));
  EXPECT_EQ(gradientColour(d, 10, 0, 11), gradientColour(d, 0, 10, 11));  // t depends on x + y only
  EXPECT_EQ(gradientColour(d, 10, 0, 11), (Rgb{128, 0, 128}));
  // Degenerate canvases stay at the start colour.
  EXPECT_EQ(gradientColour(h, 0, 0, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(gradientColour(d, 0, 0, 1), (Rgb{255, 0, 0}));
  EXPECT_EQ(gradientColour(v, 0, 0, 0), (Rgb{10, 20, 30}));
}

// Output pixel i reads source index floor((i + 0.5) × source / target): shrinking 116 to 100 reads
// 58 at 50, and growing 2 to 5 reads 0, 0, 1, 1, 1.
TEST(QrGeometry, NearestNeighbourSourceIndices) {
  const auto down = nearestIndices(116, 100);
  EXPECT_EQ(down.front(), 0u);
  EXPECT_EQ(down[50], 58u);  // floor(50.5 * 1.16) = 58
  EXPECT_EQ(down.back(), 115u);
  const auto up = nearestIndices(2, 5);
  EXPECT_EQ(up, (std::vector<std::uint32_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(nearestIndices(7, 7), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

// The logo's longer side gets size × ratio and the shorter follows its aspect, and the box is
// centred: 200 × 0.2 = 40 wide for a 300 × 100 logo, so 40 × 100 / 300 rounds to 13 high.
TEST(QrGeometry, LogoBoxFollowsTheLogoAspectAndCentres) {
  struct Case {
    std::uint32_t size, logoW, logoH;
    float ratio;
    LogoBox box;
  };
  const Case cases[] = {
      {200, 300, 100, 0.2f, {40, 13, 80, 94}},   // wide logo
      {200, 100, 300, 0.2f, {13, 40, 94, 80}},   // tall logo
      {500, 512, 512, 0.25f, {125, 125, 188, 188}},
      {100, 64, 64, 0.4f, {40, 40, 30, 30}},
      {3, 10, 10, 0.1f, {0, 0, 1, 1}},           // nothing left to draw
  };
  for (const Case& c : cases) {
    const LogoBox b = logoBox(c.size, c.size, c.logoW, c.logoH, c.ratio);
    EXPECT_EQ(b.width, c.box.width) << c.size << " " << c.logoW << "x" << c.logoH;
    EXPECT_EQ(b.height, c.box.height);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
  }
}

// Alpha is 255 × (100 - t) / 100 rounded down, and any t of 100 or above gives 0: 50 gives 127 and
// 99 gives 2.
TEST(QrTransparency, AlphaOfBackgroundPixels) {
  const std::pair<int, int> cases[] = {{100, 0}, {50, 127}, {1, 252}, {200, 0}, {255, 0}, {99, 2}, {0, 255}};
  for (const auto& [t, alpha] : cases) EXPECT_EQ(transparencyAlpha(std::uint8_t(t)), alpha) << t;
}

// Ratios print with two decimals, the level's limit as a percent, and data sizes in megabytes of
// 1048576 bytes, so 5242881 bytes reads 5.00 MB yet still exceeds the 5.00 MB limit.
TEST(QrMessages, Wording) {
  EXPECT_EQ(logoRatioNotPositiveMessage(0.0f), "Logo size ratio must be greater than 0, but got 0.00");
  EXPECT_EQ(logoRatioNotPositiveMessage(-1.0f), "Logo size ratio must be greater than 0, but got -1.00");
  EXPECT_EQ(logoRatioRangeMessage(0.3f, "M", 0.31f),
            "Logo size ratio must be between 0.1 and 30% (inclusive) for error correction level M, but got 0.31");
  EXPECT_EQ(logoRatioRangeMessage(0.4f, "H", 0.09f),
            "Logo size ratio must be between 0.1 and 40% (inclusive) for error correction level H, but got 0.09");
  EXPECT_EQ(logoDataSizeMessage(5242881),
            "Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
  EXPECT_EQ(logoDataSizeMessage(7 * 1048576 + 524288),
            "Logo data size (7.50 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");
  EXPECT_EQ(logoDimensionsMessage(10001, 20),
            "Logo image dimensions (10001x20 pixels) are too large. Maximum allowed dimension is 10000 pixels. "
            "The image will be automatically resized if uploaded through the UI.");
  EXPECT_EQ(qrSizeTooLargeMessage(4097),
            "QR code size (4097 pixels) exceeds maximum allowed size (4096 pixels). Please use a smaller size.");
}

}  // namespace
}  // namespace linewright::engine
