/*
 * Checks the three-lobe Lanczos kernel and resizeLanczos3 against independent double-precision
 * references: the kernel against the windowed sinc formula, and each resize against a direct
 * two-dimensional weighted sum over the whole source. Further tests pin down exact cases (same
 * size, flat colour), clamping of ringing at hard edges, the block averaging of very long sides, a
 * memory bound checked in a forked child, and empty inputs.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "src/image/lanczos.h"
#include "support/sanitizers.h"

namespace linewright::engine {
namespace {

// sinc(x)·sinc(x/3), zero from |x| = 3 outward; x = 0.5 gives 0.6366 × 0.9549 ≈ 0.608.
double referenceKernel(double x) {
  if (std::fabs(x) >= 3.0) return 0.0;
  // sinc at zero takes its limit 1, avoiding 0/0.
  const auto sinc = [](double v) { return v == 0.0 ? 1.0 : std::sin(std::numbers::pi * v) / (std::numbers::pi * v); };
  return sinc(x) * sinc(x / 3.0);
}

TEST(Lanczos3Kernel, MatchesWindowedSincInsideThreeLobesAndIsZeroBeyond) {
  for (double x : {0.0, 0.25, 0.5, 1.0, 1.5, 2.0, 2.5, 2.99, -0.75, -2.2}) {
    EXPECT_NEAR(lanczos3Kernel(float(x)), referenceKernel(x), 1e-6) << x;
  }
  for (float x : {3.0f, -3.0f, 3.5f, 100.0f}) EXPECT_EQ(lanczos3Kernel(x), 0.0f) << x;
}

Raster gradientRaster(std::uint32_t w, std::uint32_t h, std::uint32_t channels) {
  Raster r = makeRaster(w, h, channels);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      for (std::uint32_t c = 0; c < channels; ++c) {
        // The c*60 term gives each channel different values; x=1, y=2, c=0 gives 37+22+0+2 = 61.
        r.row(y)[x * channels + c] = static_cast<std::uint8_t>((x * 37 + y * 11 + c * 60 + (x * y) % 23) % 256);
      }
    }
  }
  return r;
}

// An independent two-dimensional evaluation in double precision: every output pixel is the
// normalised, kernel-weighted sum over the source, the kernel widened by the scale when shrinking.
std::vector<double> referenceResize(const Raster& src, std::uint32_t w, std::uint32_t h) {
  const auto weights = [](std::uint32_t in, std::uint32_t out, std::uint32_t o) {
    // When shrinking, scale widens the kernel by the ratio, so 40→13 (ratio ≈ 3.08) reaches about
    // 9.2 source pixels each side; when enlarging scale stays 1.
    const double ratio = double(in) / out, scale = std::max(ratio, 1.0);
    // Maps the output pixel's centre into source coordinates; o = 0 at ratio 40/13 gives ≈ 1.04.
    const double centre = (o + 0.5) * ratio - 0.5;
    std::vector<double> ws(in);
    double sum = 0;
    // Weights cover every source pixel and are then normalised to sum one, so pixels near the
    // border, whose kernel hangs off the edge, keep full brightness.
    for (std::uint32_t i = 0; i < in; ++i) sum += ws[i] = referenceKernel((i - centre) / scale);
    for (double& v : ws) v /= sum;
    return ws;
  };
  std::vector<double> out(std::size_t(w) * h * src.channels);
  for (std::uint32_t y = 0; y < h; ++y) {
    const auto wy = weights(src.height, h, y);
    for (std::uint32_t x = 0; x < w; ++x) {
      const auto wx = weights(src.width, w, x);
      for (std::uint32_t c = 0; c < src.channels; ++c) {
        double acc = 0;
        for (std::uint32_t sy = 0; sy < src.height; ++sy) {
          for (std::uint32_t sx = 0; sx < src.width; ++sx) acc += wy[sy] * wx[sx] * src.row(sy)[sx * src.channels + c];
        }
        // Clamped to the byte range as the tested output is, so overshoot compares equal.
        out[(std::size_t(y) * w + x) * src.channels + c] = std::clamp(acc, 0.0, 255.0);
      }
    }
  }
  return out;
}

struct ResizeCase {
  std::uint32_t srcW, srcH, dstW, dstH, channels;
};

class LanczosResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(LanczosResize, AgreesWithDirectTwoDimensionalFilter) {
  const ResizeCase k = GetParam();
  const Raster src = gradientRaster(k.srcW, k.srcH, k.channels);
  const Raster out = resizeLanczos3(src, k.dstW, k.dstH);
  ASSERT_EQ(out.width, k.dstW);
  ASSERT_EQ(out.height, k.dstH);
  ASSERT_EQ(out.channels, k.channels);
  const auto expected = referenceResize(src, k.dstW, k.dstH);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A tolerance of one allows for rounding to bytes and for the single-precision kernel.
    ASSERT_NEAR(double(out.pixels[i]), expected[i], 1.0) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanczosResize,
                         ::testing::Values(ResizeCase{40, 30, 13, 9, 4},   // shrink both ways
                                           ResizeCase{12, 10, 31, 27, 4},  // enlarge
                                           ResizeCase{30, 8, 10, 20, 3},   // shrink across, enlarge down, RGB
                                           ResizeCase{7, 7, 1, 1, 4},      // to one pixel
                                           ResizeCase{1, 5, 4, 2, 1}));    // one column source

// At equal size the ratio is 1 and every centre is a whole source position, where the kernel is
// zero at every nonzero integer offset, so the weights pick one pixel and the bytes must match
// exactly.
TEST(LanczosResize, SameSizeKeepsEveryPixel) {
  const Raster src = gradientRaster(17, 9, 4);
  EXPECT_EQ(resizeLanczos3(src, 17, 9).pixels, src.pixels);
}

// Normalised weights sum to one, so a constant colour stays exact in every channel, alpha
// included.
TEST(LanczosResize, FlatImageStaysFlat) {
  Raster src = makeRaster(64, 48, 4, 0);
  for (std::size_t i = 0; i < src.pixels.size(); i += 4) {
    src.pixels[i] = 10, src.pixels[i + 1] = 200, src.pixels[i + 2] = 255, src.pixels[i + 3] = 128;
  }
  const Raster out = resizeLanczos3(src, 11, 29);
  for (std::size_t i = 0; i < out.pixels.size(); i += 4) {
    ASSERT_EQ(out.pixels[i], 10);
    ASSERT_EQ(out.pixels[i + 1], 200);
    ASSERT_EQ(out.pixels[i + 2], 255);
    ASSERT_EQ(out.pixels[i + 3], 128);
  }
}

TEST(LanczosResize, RingingIsBoundedToByteRange) {
  // A hard black/white edge overshoots with a windowed sinc; the result must clamp, not wrap.
  Raster src = makeRaster(20, 1, 1, 0);
  for (std::uint32_t x = 10; x < 20; ++x) src.pixels[x] = 255;
  // Output pixel o maps to source (o+0.5)·20/47 − 0.5; pixel 19 lands near 7.8, within three
  // pixels of the edge at 10, so the first twenty bytes may carry slight ringing but must stay
  // small rather than wrap to values near 255.
  const Raster out = resizeLanczos3(src, 47, 1);
  EXPECT_EQ(out.pixels.front(), 0);
  EXPECT_EQ(out.pixels.back(), 255);
  for (std::uint32_t x = 0; x < 20; ++x) EXPECT_LE(out.pixels[x], 40) << x;  // no wrap-around to bright values
}

// Found by fuzzing: a BMP of 290 bytes announced 3 080 204 x 10 pixels, and shrinking such a
// picture needed weights for six source pixels per pixel of its length, gigabytes at the
// decoder's limit. Sides beyond MAX_FILTERED_SIDE are averaged in blocks first.
TEST(LanczosResize, AVeryLongPictureIsAveragedInBlocksFirstWithTheSameResult) {
  const std::uint32_t width = 3 * MAX_FILTERED_SIDE + 6;
  Raster src = makeRaster(width, 2, 1);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < width; ++x) src.row(y)[x] = static_cast<std::uint8_t>(std::uint64_t(x) * 256 / width);
  const Raster out = resizeLanczos3(src, 5, 1);
  ASSERT_EQ(out.width, 5u);
  // The reference filters the whole row directly, so the block averaging must agree with it within
  // a byte.
  const auto expected = referenceResize(src, 5, 1);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(double(out.pixels[i]), expected[i], 1.0) << i;
}

TEST(LanczosResize, AVeryLongPictureShrinksWithinAQuarterGibibyte) {
#if LINEWRIGHT_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory alone exceeds the bound";
#else
  // 40 million pixels in one row: 40 MB of picture, and a gibibyte of weights without the blocks.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Soft and hard data limits of 256 MiB; an allocation beyond them surfaces as bad_alloc,
    // reported with exit code 1.
    const rlimit limit{256ul << 20, 256ul << 20};
    setrlimit(RLIMIT_DATA, &limit);
    try {
      const Raster out = resizeLanczos3(makeRaster(40'000'000, 1, 1, 77), 18, 1);
      // _exit skips the test framework's exit handling in the child; a flat row of 77 must shrink
      // to eighteen bytes of 77.
      _exit(out.pixels == std::vector<std::uint8_t>(18, 77) ? 0 : 2);
    } catch (const std::bad_alloc&) {
      _exit(1);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal rather than exiting fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: out of memory, 2: wrong pixels";
#endif
}

TEST(LanczosResize, ZeroTargetOrEmptySourceGivesBlankRaster) {
  // A zero-width target gives no pixels at all.
  EXPECT_TRUE(resizeLanczos3(gradientRaster(5, 5, 4), 0, 3).pixels.empty());
  // A source of zero width and height 4 still yields the requested 3×2 size, its 24 bytes all
  // zero.
  const Raster fromEmpty = resizeLanczos3(Raster{0, 4, 4, {}}, 3, 2);
  EXPECT_EQ(fromEmpty.width, 3u);
  EXPECT_EQ(fromEmpty.pixels, std::vector<std::uint8_t>(3 * 2 * 4, 0));
}

}  // namespace
}  // namespace linewright::engine
