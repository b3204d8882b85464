/*
 * Tests the engine's PNG encoder and its image decoder. Rasters from makeRaster go through
 * encodePng and are read back by Qt, or by Python's PIL in a separate process. Pictures that Qt
 * saves in several formats go through readImageSize and decodeImage, and the results are compared
 * with the source colour or with Qt's own RGBA conversion. saveWithQt and pngHeader are the shared
 * helpers, and the PIL test is skipped when python3 cannot be run.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "src/image/image_decoder.h"
#include "src/image/png_encoder.h"
#include "support/outside_tools.h"

namespace linewright::engine {
namespace {

// The result of save is not checked here; the test that depends on real bytes asserts that the
// vector is not empty.
std::vector<std::uint8_t> saveWithQt(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {bytes.begin(), bytes.end()};
}

// IHDR fields straight from the file: bit depth at byte 24, colour type at byte 25.
struct PngHeader {
  std::uint32_t width, height;
  int bitDepth, colourType;
};
// The 8-byte signature comes first, then IHDR's 4-byte length and 4-byte type, so IHDR's data
// starts at byte 16. Nothing checks the size, so the vector must hold at least 26 bytes.
PngHeader pngHeader(const std::vector<std::uint8_t>& png) {
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t(png[at]) << 24) | (std::uint32_t(png[at + 1]) << 16) | (std::uint32_t(png[at + 2]) << 8) |
           png[at + 3];
  };
  return {be32(16), be32(20), png[24], png[25]};
}

// Bit depth is always 8; colour type 2 means RGB and 6 means RGBA.
TEST(PngEncoder, ChannelCountChoosesColourTypeAndPixelsRoundTrip) {
  for (std::uint32_t channels : {3u, 4u}) {
    Raster r = makeRaster(5, 3, channels);
    // The cast wraps i * 17 modulo 256, so the bytes cover most values: i = 15 gives 255 and i =
    // 16 gives 16.
    for (std::size_t i = 0; i < r.pixels.size(); ++i) r.pixels[i] = static_cast<std::uint8_t>(i * 17);
    auto png = encodePng(r);
    ASSERT_TRUE(png.ok()) << png.error();
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->begin()));
    const PngHeader h = pngHeader(*png);
    EXPECT_EQ(h.width, 5u);
    EXPECT_EQ(h.height, 3u);
    EXPECT_EQ(h.bitDepth, 8);
    EXPECT_EQ(h.colourType, channels == 3 ? 2 : 6);

    // The encoded file is read back by Qt rather than by the engine's decoder, so a fault in one
    // is not hidden by the other. Alpha is compared only for 4 channels.
    const QImage back = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
    ASSERT_FALSE(back.isNull());
    for (std::uint32_t y = 0; y < 3; ++y) {
      for (std::uint32_t x = 0; x < 5; ++x) {
        const QRgb p = back.pixel(int(x), int(y));
        const std::uint8_t* q = r.row(y) + x * channels;
        EXPECT_EQ(qRed(p), q[0]);
        EXPECT_EQ(qGreen(p), q[1]);
        EXPECT_EQ(qBlue(p), q[2]);
        if (channels == 4) EXPECT_EQ(qAlpha(p), q[3]);
      }
    }
  }
}

// A 0 x 0 raster must fail with a message, not with an empty string.
TEST(PngEncoder, RefusesEmptyImage) {
  auto png = encodePng(makeRaster(0, 0, 3));
  ASSERT_FALSE(png.ok());
  EXPECT_FALSE(png.error().empty());
}

TEST(ImageDecoder, TellsFormatFromContentAndKeepsStraightAlpha) {
  QImage source(6, 4, QImage::Format_RGBA8888);
  source.fill(QColor(200, 100, 50, 128));
  for (const char* format : {"PNG", "JPEG", "BMP"}) {
    const auto bytes = saveWithQt(source, format);
    ASSERT_FALSE(bytes.empty()) << format;
    auto size = readImageSize(bytes.data(), bytes.size());
    ASSERT_TRUE(size.ok()) << format << ": " << size.error();
    EXPECT_EQ(size->width, 6u);
    EXPECT_EQ(size->height, 4u);
    auto decoded = decodeImage(bytes.data(), bytes.size(), 4);
    ASSERT_TRUE(decoded.ok()) << format << ": " << decoded.error();
    EXPECT_EQ(decoded->channels, 4u);
    // JPEG is lossy and BMP here keeps no alpha, so only PNG is held to the exact bytes.
    // Premultiplied alpha would give about 100, 50, 25 instead.
    if (std::string(format) == "PNG") {
      // Straight alpha: the colour is not darkened by the half transparency.
      EXPECT_EQ(std::vector<std::uint8_t>(decoded->pixels.begin(), decoded->pixels.begin() + 4),
                (std::vector<std::uint8_t>{200, 100, 50, 128}));
    }
    auto rgb = decodeImage(bytes.data(), bytes.size(), 3);
    ASSERT_TRUE(rgb.ok());
    // Three channels of 6 x 4 pixels give 72 bytes, so the rows carry no padding.
    EXPECT_EQ(rgb->pixels.size(), 6u * 4u * 3u);
  }
}

// The decoder writes 32-bit decodes straight into the raster; every other kind goes through Qt's
// conversion. Both must give the same straight RGBA.
TEST(ImageDecoder, EveryPixelLayoutDecodesToStraightRgba) {
  // Alpha runs from 40 to 240 across the five columns, so every layout sees several levels of
  // transparency.
  QImage argb(5, 3, QImage::Format_ARGB32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) argb.setPixel(x, y, qRgba(x * 50, y * 100, 7, 40 + x * 50));
  struct Case {
    const char* name;
    QImage image;
    const char* format;
  };
  const Case cases[] = {
      {"rgba png", argb, "PNG"},
      {"rgb png", argb.convertToFormat(QImage::Format_RGB32), "PNG"},
      {"grey png", argb.convertToFormat(QImage::Format_Grayscale8), "PNG"},
      {"palette png", argb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), "PNG"},
      {"bmp", argb.convertToFormat(QImage::Format_RGB32), "BMP"},
  };
  for (const Case& c : cases) {
    const auto bytes = saveWithQt(c.image, c.format);
    auto decoded = decodeImage(bytes.data(), bytes.size(), 4);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error();
    // The reference is Qt's decode of the same bytes, not the source image. Grey, palette and
    // dithered cases lose colour, and only the decoder's two paths are compared.
    const QImage expected = QImage::fromData(bytes.data(), int(bytes.size())).convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(decoded->width, 5u) << c.name;
    ASSERT_EQ(decoded->height, 3u) << c.name;
    for (std::uint32_t y = 0; y < 3; ++y) {
      // 20 bytes is 5 pixels of 4 channels, which is a whole row.
      EXPECT_EQ(std::vector<std::uint8_t>(decoded->row(y), decoded->row(y) + 20),
                std::vector<std::uint8_t>(expected.constScanLine(int(y)), expected.constScanLine(int(y)) + 20))
          << c.name << " row " << y;
    }
  }
}

TEST(PngEncoder, OutsideDecoderReadsEveryRow) {
  // Rows that favour each filter: flat (sub), repeated (up) and noisy (none).
  Raster r = makeRaster(64, 40, 3);
  for (std::uint32_t y = 0; y < r.height; ++y) {
    for (std::size_t i = 0; i < r.rowBytes(); ++i) {
      // Each row is 192 bytes. Rows 0 to 9 are flat at 200, rows 10 to 24 repeat the ramp i * 3,
      // and rows 25 to 39 are scrambled.
      r.row(y)[i] = y < 10 ? 200 : (y < 25 ? static_cast<std::uint8_t>(i * 3) : static_cast<std::uint8_t>((i * 7919 + y * 104729) >> 3));
    }
  }
  auto png = encodePng(r);
  ASSERT_TRUE(png.ok());
  const std::string path = testing::writeTempFile("filters.png", *png);
  const auto check = testing::runProcess(
      "/usr/bin/python3",
      {"-c", "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
             "print(im.mode, im.size[0], im.size[1], sum(b for p in im.getdata() for b in p))",
       path});
  // Exit code -1 is how runProcess reports that it could not start the program.
  if (check.exitCode == -1) GTEST_SKIP() << "python3 with PIL is not available";
  std::uint64_t sum = 0;
  // PIL's sum over RGB tuples adds every channel byte, so it must equal this byte sum.
  for (std::uint8_t b : r.pixels) sum += b;
  EXPECT_EQ(check.out, "RGB 64 40 " + std::to_string(sum) + "\n") << check.err;
}

TEST(ImageDecoder, GarbageAndTruncatedFilesFailWithTheDecodersMessage) {
  const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  auto bad = decodeImage(garbage.data(), garbage.size());
  ASSERT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error().empty());
  EXPECT_FALSE(readImageSize(garbage.data(), garbage.size()).ok());

  QImage source(40, 40, QImage::Format_RGB888);
  source.fill(Qt::red);
  auto png = saveWithQt(source, "PNG");
  // Half a 40 x 40 PNG cuts through its pixel data, and the default channel count is used.
  png.resize(png.size() / 2);
  EXPECT_FALSE(decodeImage(png.data(), png.size()).ok());
  EXPECT_FALSE(decodeImage(nullptr, 0).ok());
}

}  // namespace
}  // namespace linewright::engine
