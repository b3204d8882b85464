// Pictures whose format needs more than the decoder's word: SVG (drawn by Qt, so checked first)
// and GIF (sized by its logical screen). This program has no QGuiApplication, like the
// command-line tool.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <string>
#include <vector>

#include "src/image/image_decoder.h"
#include "src/image/reduced_decoding.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string svgWith(const std::string& inner) {
  return R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">)x" +
         inner + "</svg>";
}

std::vector<std::uint8_t> redPng() {
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// Every decoding path refuses `bytes` with `error`; none aborts or reads a file the picture names.
void expectRefusedEverywhere(const std::vector<std::uint8_t>& bytes, const std::string& error, const std::string& name) {
  const auto size = readImageSize(bytes.data(), bytes.size());
  ASSERT_FALSE(size.ok()) << name;
  EXPECT_EQ(size.error(), error) << name;
  for (std::uint32_t channels : {3u, 4u}) {
    const auto whole = decodeImage(bytes.data(), bytes.size(), channels);
    ASSERT_FALSE(whole.ok()) << name;
    EXPECT_EQ(whole.error(), error) << name;
  }
  const auto reduced = decodeImageReduced(bytes.data(), bytes.size(), 10, 10);
  ASSERT_FALSE(reduced.ok()) << name;
  EXPECT_EQ(reduced.error(), error) << name;
}

TEST(SvgPicture, SelfContainedDrawingsDecode) {
  const auto svg = bytesOf(svgWith(R"x(<rect width="20" height="20" fill="#0000FF"/>)x"));
  const auto size = readImageSize(svg.data(), svg.size());
  ASSERT_TRUE(size.ok()) << size.error();
  EXPECT_EQ(size->width, 40u);
  EXPECT_EQ(size->height, 20u);
  const auto whole = decodeImage(svg.data(), svg.size(), 4);
  ASSERT_TRUE(whole.ok()) << whole.error();
  EXPECT_EQ(whole->width, 40u);
  EXPECT_EQ(std::vector<std::uint8_t>(whole->row(5) + 4 * 5, whole->row(5) + 4 * 6),
            (std::vector<std::uint8_t>{0, 0, 255, 255}));
  EXPECT_TRUE(decodeImageReduced(svg.data(), svg.size(), 10, 10).ok());
}

TEST(SvgPicture, TextAndOutsideReferencesAreRefusedBeforeQtDrawsThem) {
  // A picture file beside the template: Qt's SVG renderer would read it and draw it in.
  const std::string outside = testing::writeTempFile("outside.png", redPng());
  struct Case {
    const char* name;
    std::string inner;
    std::string reason;
  };
  const Case cases[] = {
      // Drawing text needs the font database, which aborts a process without a graphical application.
      {"text", R"x(<text x="2" y="15" font-size="12">Ada</text>)x",
       "text elements cannot be drawn without the graphical application's fonts"},
      {"prefixed text", R"x(<svg:text xmlns:svg="http://www.w3.org/2000/svg" y="9">A</svg:text>)x",
       "text elements cannot be drawn without the graphical application's fonts"},
      {"file", R"x(<image width="40" height="20" xlink:href=")x" + outside + R"x("/>)x",
       "reference to \"" + outside + "\" outside the document is not allowed"},
      {"file url", R"x(<image width="40" height="20" href="file://)x" + outside + R"x("/>)x",
       "reference to \"file://" + outside + "\" outside the document is not allowed"},
      {"style import", R"x(<style>@import url(theme.css);</style>)x", "@import is not allowed"},
  };
  for (const Case& c : cases) {
    expectRefusedEverywhere(bytesOf(svgWith(c.inner)), "SVG picture refused: " + c.reason, c.name);
  }
}

TEST(SvgPicture, CompressedSvgIsRefused) {
  const auto gzip = testing::runProcess("/bin/gzip", {"-c", "-n"}, svgWith(R"x(<text y="9">A</text>)x"));
  if (gzip.exitCode == -1) GTEST_SKIP() << "gzip is not available";
  ASSERT_EQ(gzip.exitCode, 0) << gzip.err;
  expectRefusedEverywhere(bytesOf(gzip.out), "SVG picture refused: compressed SVG cannot be checked", "svgz");
}

// A 1 x 1 frame at the top-left of a logical screen of the given size.
std::vector<std::uint8_t> gifWithScreen(int width, int height) {
  std::vector<std::uint8_t> gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00,
                                   0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                   0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                   0x44, 0x01, 0x00, 0x3B};
  gif[6] = std::uint8_t(width & 0xFF);
  gif[7] = std::uint8_t(width >> 8);
  gif[8] = std::uint8_t(height & 0xFF);
  gif[9] = std::uint8_t(height >> 8);
  return gif;
}

TEST(GifPicture, HeaderSizeIsTheSizeDecodingGives) {
  struct Case {
    int screenWidth, screenHeight;
    std::uint32_t width, height;
  } cases[] = {
      {4, 3, 4, 3},
      {3000, 3, 3000, 3},  // Qt's own size reader gives the frame's width here
      {5, 2500, 5, 2500},
      {0, 3, 1, 3},        // no screen width: the frame's
  };
  for (const Case& c : cases) {
    const auto gif = gifWithScreen(c.screenWidth, c.screenHeight);
    const auto size = readImageSize(gif.data(), gif.size());
    ASSERT_TRUE(size.ok()) << size.error();
    EXPECT_EQ(size->width, c.width) << c.screenWidth;
    EXPECT_EQ(size->height, c.height) << c.screenHeight;
    const auto decoded = decodeImage(gif.data(), gif.size(), 4);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, c.width) << c.screenWidth;
    EXPECT_EQ(decoded->height, c.height) << c.screenHeight;
  }
}

// An icon whose directory entry says 256 x 16 while the bitmap inside is 16 x 16 (found by the
// image fuzzer): the size read before decoding is the size decoding gives, so the picture is
// placed at the proportions it prints with.
TEST(IconPicture, SizeIsTheDecodedBitmapsNotTheDirectoryEntrys) {
  std::vector<std::uint8_t> ico = {0, 0, 1, 0, 1, 0,                  // icon file, one entry
                                   0, 16, 0, 0, 1, 0, 32, 0,          // 256 x 16, 32 bits
                                   0, 0, 0, 0, 22, 0, 0, 0};          // bitmap size, offset 22
  const std::size_t bitmapStart = ico.size();
  const std::uint8_t info[40] = {40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0,  // 16 x (2 x 16): colour + mask
                                 1, 0, 32, 0};
  ico.insert(ico.end(), info, info + 40);
  for (int i = 0; i < 16 * 16; ++i) ico.insert(ico.end(), {0x20, 0x40, 0xC0, 0xFF});  // BGRA
  ico.insert(ico.end(), 16 * 4, 0);                                                     // AND mask
  const std::uint32_t bitmapBytes = std::uint32_t(ico.size() - bitmapStart);
  for (int i = 0; i < 4; ++i) ico[14 + i] = std::uint8_t(bitmapBytes >> (8 * i));

  const auto decoded = decodeImage(ico.data(), ico.size(), 4);
  if (!decoded.ok()) GTEST_SKIP() << "no icon reader in this Qt: " << decoded.error();
  const auto size = readImageSize(ico.data(), ico.size());
  ASSERT_TRUE(size.ok()) << size.error();
  EXPECT_EQ(size->width, decoded->width);
  EXPECT_EQ(size->height, decoded->height);
}

}  // namespace
}  // namespace linewright::engine
