#include <gtest/gtest.h>

#include <numeric>

#include "src/qr/qr_style.h"

namespace linewright::engine {
namespace {

std::uint32_t painted(const std::vector<std::uint8_t>& mask) { return std::accumulate(mask.begin(), mask.end(), 0u); }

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
    const std::uint32_t span = 17 + 4 * std::uint32_t(c.version) + 8;
    EXPECT_EQ(moduleSize(c.size, span), c.m) << c.size << " v" << c.version;
    EXPECT_EQ(moduleSize(c.size, span) * span, c.canvas) << c.size << " v" << c.version;
  }
  for (int v = 1; v <= 40; ++v) {
    EXPECT_EQ(moduleSize(50, 17 + 4 * std::uint32_t(v) + 8), v <= 6 ? 2u : 1u) << "size 50, version " << v;
  }
  EXPECT_EQ(moduleSize(0xFFFFFFFFu, 1), 0xFFFFFFFFu);  // saturates rather than wrapping
}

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
  for (ModuleShape s : {ModuleShape::Circle, ModuleShape::Diamond}) {
    EXPECT_EQ(moduleMask(s, 4), (std::vector<std::uint8_t>{0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}));
  }
}

TEST(QrGeometry, CornerStylesPaintLikeTheirShapes) {
  struct Case {
    CornerStyle style;
    std::uint32_t at4, at8;
  };
  const Case cases[] = {{CornerStyle::Square, 16, 64},
                        {CornerStyle::Rounded, 16, 60},
                        {CornerStyle::Diamond, 12, 40},
                        {CornerStyle::Circle, 12, 52}};
  for (const Case& c : cases) {
    EXPECT_EQ(painted(moduleMask(c.style, 4)), c.at4) << int(c.style);
    EXPECT_EQ(painted(moduleMask(c.style, 8)), c.at8) << int(c.style);
  }
}

TEST(QrGeometry, TwoAndOnePixelModulesAreAlwaysFull) {
  for (auto s : {ModuleShape::Square, ModuleShape::Rounded, ModuleShape::Circle, ModuleShape::Dots,
                 ModuleShape::Diamond, ModuleShape::Squircle}) {
    EXPECT_EQ(painted(moduleMask(s, 2)), 4u) << int(s);
    EXPECT_EQ(painted(moduleMask(s, 1)), 1u) << int(s);
  }
  for (auto c : {CornerStyle::Square, CornerStyle::Rounded, CornerStyle::Diamond, CornerStyle::Circle}) {
    EXPECT_EQ(painted(moduleMask(c, 2)), 4u) << int(c);
    EXPECT_EQ(painted(moduleMask(c, 1)), 1u) << int(c);
  }
}

TEST(QrStyleChoice, ShapeTextsAreCaseInsensitiveAndUnknownIsSquare) {
  const std::pair<const char*, ModuleShape> cases[] = {
      {"rounded", ModuleShape::Rounded},   {"ROUNDED", ModuleShape::Rounded},  {"circle", ModuleShape::Circle},
      {"circles", ModuleShape::Circle},    {"CiRcLeS", ModuleShape::Circle},   {"dots", ModuleShape::Dots},
      {"Diamond", ModuleShape::Diamond},   {"SQUIRCLE", ModuleShape::Squircle}, {"square", ModuleShape::Square},
      {"", ModuleShape::Square},           {"star", ModuleShape::Square},      {" dots", ModuleShape::Square},
  };
  for (const auto& [text, shape] : cases) EXPECT_EQ(parseModuleShape(text), shape) << '"' << text << '"';
}

TEST(QrStyleChoice, CornerStyleTexts) {
  const std::pair<std::optional<std::string>, CornerStyle> cases[] = {
      {std::nullopt, CornerStyle::Square},   {"rounded", CornerStyle::Rounded}, {"DIAMOND", CornerStyle::Diamond},
      {"Circle", CornerStyle::Circle},       {"circles", CornerStyle::Square},  {"square", CornerStyle::Square},
      {"dots", CornerStyle::Square},         {"", CornerStyle::Square},
  };
  for (const auto& [text, style] : cases) EXPECT_EQ(parseCornerStyle(text), style) << text.value_or("(absent)");
}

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

TEST(QrGeometry, NearestNeighbourSourceIndices) {
  const auto down = nearestIndices(116, 100);
  EXPECT_EQ(down.front(), 0u);
  EXPECT_EQ(down[50], 58u);  // floor(50.5 * 1.16) = 58
  EXPECT_EQ(down.back(), 115u);
  const auto up = nearestIndices(2, 5);
  EXPECT_EQ(up, (std::vector<std::uint32_t>{0, 0, 1, 1, 1}));
  EXPECT_EQ(nearestIndices(7, 7), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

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

TEST(QrTransparency, AlphaOfBackgroundPixels) {
  const std::pair<int, int> cases[] = {{100, 0}, {50, 127}, {1, 252}, {200, 0}, {255, 0}, {99, 2}, {0, 255}};
  for (const auto& [t, alpha] : cases) EXPECT_EQ(transparencyAlpha(std::uint8_t(t)), alpha) << t;
}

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
