// Pure arithmetic of picture placement and the watermark, and the colour/alpha split.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/image/alpha_channel.h"
#include "src/image/reduced_decoding.h"
#include "src/pdf/generator/picture_geometry.h"

namespace linewright::engine::pdf {
namespace {

// The cases expect an automatic size capped at 50 mm high and at the content width. A picture
// keeps its natural size when it is already below both caps. When only one dimension is given, the
// other follows the aspect ratio. A NaN content width leaves only the height cap: 800x400 px is
// 211.67x105.83 mm, which shrinks to 100x50.
TEST(PictureGeometry, ImageElementSizes) {
  struct Case {
    const char* what;
    std::uint32_t px, py;
    std::optional<double> width, height;
    float contentWidth;
    float w, h;
  } cases[] = {
      {"800x400 automatic: shrunk to 50 mm high", 800, 400, {}, {}, 170, 100, 50},
      {"2:1 with width 50 only", 800, 400, 50.0, {}, 170, 50, 25},
      {"2:1 with height 30 only", 800, 400, {}, 30.0, 170, 60, 30},
      {"both given, aspect ignored", 800, 400, 40.0, 40.0, 170, 40, 40},
      {"small picture is never enlarged", 100, 50, {}, {}, 170, 100 / PX_PER_MM, 50 / PX_PER_MM},
      {"wide strip limited by the content width", 2000, 100, {}, {}, 170, 170, 170 * 100.0f / 2000},
      {"content width not a number: height rule", 800, 400, {}, {}, std::nanf(""), 100, 50},
  };
  for (const Case& c : cases) {
    const SizeMm s = imageElementSize(naturalMm(c.px), naturalMm(c.py), c.width, c.height, c.contentWidth);
    EXPECT_NEAR(s.width, c.w, 1e-3) << c.what;
    EXPECT_NEAR(s.height, c.h, 1e-3) << c.what;
  }
  EXPECT_NEAR(naturalMm(800), 211.6667f, 1e-3);
  EXPECT_NEAR(naturalMm(400), 105.8333f, 1e-3);
}

// The cases show millimetres times PX_PER_MM, truncated: 100 mm is 377.95 and becomes 377, 50 mm
// is 188.98 and becomes 188. Anything under one pixel, negative or NaN gives 0, and a huge value
// saturates at the uint32 maximum.
TEST(PictureGeometry, TargetPixelsTruncateAndSaturate) {
  EXPECT_EQ(targetPixels(100), 377u);
  EXPECT_EQ(targetPixels(50), 188u);
  EXPECT_EQ(targetPixels(0.1f), 0u);
  EXPECT_EQ(targetPixels(-5), 0u);
  EXPECT_EQ(targetPixels(std::nanf("")), 0u);
  EXPECT_EQ(targetPixels(1e12f), std::numeric_limits<std::uint32_t>::max());
}

TEST(PictureGeometry, ImageTargetKeepsPicturesAlreadyAtNinetySixPerInch) {
  // 31 / 3.7795277 * 3.7795277 comes out just below 31 in single precision.
  for (std::uint32_t px : {31u, 62u, 200u, 250u, 4000u}) EXPECT_EQ(imageTargetPixels(naturalMm(px), px), px) << px;
  // A width unrelated to the pixel count falls back to the plain truncation: 100 mm gives 377, as
  // in targetPixels.
  EXPECT_EQ(imageTargetPixels(100, 800), 377u);
  EXPECT_EQ(imageTargetPixels(0.1f, 800), 1u);  // thinner than a pixel still gets one
  // Only a zero width gives zero; 0.1 mm still gets one pixel.
  EXPECT_EQ(imageTargetPixels(0, 800), 0u);
}

TEST(PictureGeometry, VectorLogoRasterFollowsLongerSideAndAspect) {
  const float side = 190 / PX_PER_MM;  // a code of size 190; ratio 0.25 gives a 142.5-pixel side
  struct Case {
    float ratio, w, h;
    std::uint32_t pw, ph;
  } cases[] = {
      {0.25f, 120, 120, 142, 142}, {0.25f, 200, 100, 142, 71}, {0.25f, 100, 200, 71, 142},
      {0.0f, 120, 120, 0, 0},      {-1.0f, 120, 120, 0, 0},
  };
  for (const Case& c : cases) {
    // The longer side gets the truncated 142 pixels, and the shorter side follows the aspect:
    // 142*100/200 = 71. A ratio of zero or below gives 0x0.
    const PixelSize p = vectorLogoRasterSize(c.ratio, side, c.w, c.h);
    EXPECT_EQ(p.width, c.pw) << c.ratio << " " << c.w << "x" << c.h;
    EXPECT_EQ(p.height, c.ph) << c.ratio << " " << c.w << "x" << c.h;
  }
  // Unbounded ratios saturate instead of wrapping, so the size limit sees them.
  EXPECT_EQ(vectorLogoRasterSize(1e30f, side, 1, 1).width, std::numeric_limits<std::uint32_t>::max());
}

TEST(PictureGeometry, VectorLogoIsCentredWithItsLongerSideL) {
  // 142 x 71 pixels at 288 per inch: u = 12.524 mm, t = 6.262 mm, L = 12.5676 mm.
  const float u = 142 / LOGO_PX_PER_MM, t = 71 / LOGO_PX_PER_MM;
  // The u x t raster is centred in the 50.27 mm square at (30, 40), and the scale stretches u to
  // L.
  const LogoPlacement at = vectorLogoPlacement(30, 40, 50.27083f, 12.567708f, u, t);
  EXPECT_NEAR(at.xMm, 30 + (50.27083f - u) / 2, 1e-4);
  EXPECT_NEAR(at.yMm, 40 + (50.27083f - t) / 2, 1e-4);
  EXPECT_NEAR(at.scale * u, 12.567708f, 1e-4);
}

// The cases fit 1 - opacity*(1 - c/255): 51 at full opacity gives 0.2, and black at 0.25 gives
// 0.75. Zero opacity always gives white.
TEST(PictureGeometry, WatermarkColourAndMatrix) {
  EXPECT_FLOAT_EQ(lightenedChannel(255, 1), 1.0f);
  EXPECT_FLOAT_EQ(lightenedChannel(51, 1), 0.2f);
  EXPECT_FLOAT_EQ(lightenedChannel(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(lightenedChannel(51, 0), 1.0f);
  EXPECT_NEAR(lightenedChannel(0, 0.25f), 0.75f, 1e-6);

  const TextMatrix flat = watermarkTextMatrix(0, 10, 48);
  EXPECT_FLOAT_EQ(flat.a, 1);
  EXPECT_FLOAT_EQ(flat.b, 0);
  EXPECT_FLOAT_EQ(flat.c, 0);
  EXPECT_FLOAT_EQ(flat.d, 1);
  // The text width is estimated as 0.3 times the font size per byte: 10*48*0.3 = 144.
  EXPECT_NEAR(flat.e, 297.63824f - 144.0f, 1e-4);  // 10 bytes at 48 pt: 144 pt left of centre
  EXPECT_FLOAT_EQ(flat.f, 420.9455f);

  const TextMatrix turned = watermarkTextMatrix(45, 4, 10);
  EXPECT_NEAR(turned.a, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(turned.b, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(turned.c, -std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(turned.d, std::sqrt(0.5), 1e-6);
  // Even at 45 degrees only the horizontal start moves back, by half of 4*10*0.3 = 12 pt; the
  // offset is not rotated.
  EXPECT_NEAR(turned.e, 297.63824f - 12.0f, 1e-4);
  // UTF-8 bytes, not characters, count: "é" is two bytes.
  EXPECT_NEAR(watermarkTextMatrix(0, std::string("\xC3\xA9").size(), 10).e, 297.63824f - 6.0f, 1e-4);
}

TEST(PictureGeometry, MessagesWordForWord) {
  EXPECT_EQ(zeroQrPictureMessage(0, 0, 0, 0), "Decoded PNG has zero width/height: width=0mm, height=0mm (pixels: 0x0)");
  EXPECT_EQ(invalidSvgDimensionsMessage(0, 12.5f), "Invalid SVG dimensions: width=0, height=12.5");
  EXPECT_EQ(invalidLogoDimensionsMessage(0, 0), "Invalid logo dimensions: width=0mm, height=0mm");
  // The float 211.6667 prints with float precision, as 211.66666.
  EXPECT_EQ(invalidImageDimensionsMessage(naturalMm(800), 0),
            "Image has invalid dimensions (width: 211.66666mm, height: 0mm), cannot process");
  EXPECT_EQ(oversizedLogoMessage({5000, 2500}),
            "Vector logo raster (5000x2500 pixels) is too large. Maximum allowed dimension is 4096 pixels. "
            "Please use a smaller logo size ratio.");
  EXPECT_EQ(oversizedImageMessage({377, 40000}),
            "Image size (377x40000 pixels) is too large. Maximum allowed dimension is 4096 pixels. "
            "Please use a smaller width or height.");
}

// The expected factors are the largest of 1, 2, 4 or 8 that keep both reduced sides at least twice
// the wanted ones. For 3000x2000 wanting 283x188, a factor of 4 gives 750x500, which is at least
// 566x376, while 8 gives 375 wide, which is too small. A wanted size of zero falls back to 1.
TEST(ReducedDecoding, JpegReductionKeepsTwiceTheWantedPixels) {
  struct Case {
    std::uint32_t fw, fh, ww, wh, f;
  } cases[] = {
      {3000, 2000, 283, 188, 4},  // the benchmark's photos: decoded at 750 x 500
      {1600, 800, 377, 188, 2},   {800, 400, 377, 188, 1}, {8000, 8000, 10, 10, 8},
      {3000, 2000, 283, 600, 1},  // height decides
      {3000, 2000, 0, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(jpegReduction(c.fw, c.fh, c.ww, c.wh), c.f) << c.fw << "x" << c.fh;
}

TEST(AlphaChannel, SplitsStraightAndPremultipliedPixels) {
  // A raster whose pixels are all opaque yields no alpha plane at all.
  Raster opaque = makeRaster(2, 1, 4, 255);
  EXPECT_FALSE(splitAlpha(opaque).alpha.has_value());

  Raster straight = makeRaster(2, 1, 4);
  straight.pixels = {10, 20, 30, 255, 0, 0, 0, 0};
  const ColourAndAlpha s = splitAlpha(straight);
  ASSERT_TRUE(s.alpha.has_value());
  EXPECT_EQ(s.rgb.pixels, (std::vector<std::uint8_t>{10, 20, 30, 0, 0, 0}));
  EXPECT_EQ(s.alpha->pixels, (std::vector<std::uint8_t>{255, 0}));

  Raster pre = makeRaster(3, 1, 4);
  // The three pixels are half-covered red, half-covered brownish, and fully transparent.
  pre.pixels = {128, 0, 0, 128, 60, 32, 0, 128, 9, 9, 9, 0};
  const ColourAndAlpha p = splitPremultipliedAlpha(pre);
  ASSERT_TRUE(p.alpha.has_value());
  // Un-premultiplying divides by alpha and rounds: 60*255/128 = 119.5 becomes 120, and 32*255/128
  // = 63.75 becomes 64. A zero alpha sets the colour to 0 rather than dividing.
  EXPECT_EQ(p.rgb.pixels, (std::vector<std::uint8_t>{255, 0, 0, 120, 64, 0, 0, 0, 0}));
  EXPECT_EQ(p.alpha->pixels, (std::vector<std::uint8_t>{128, 128, 0}));

  Raster round = makeRaster(1, 1, 4);
  round.pixels = {200, 100, 0, 128};
  premultiplyAlpha(round);
  // Premultiplying rounds the other way round: 200*128/255 = 100.4 becomes 100, and 100*128/255 =
  // 50.2 becomes 50.
  EXPECT_EQ(round.pixels, (std::vector<std::uint8_t>{100, 50, 0, 128}));
}

}  // namespace
}  // namespace linewright::engine::pdf
