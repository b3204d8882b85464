// The PNG and JPEG decoders: every colour type and depth gives the pixels Qt's readers give (the
// window shows pictures through Qt), and files cut short are reported damaged, never drawn half grey.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "src/image/codecs/jpeg_decoding.h"
#include "src/image/codecs/png_decoding.h"

namespace linewright::engine::codecs {
namespace {

// Builds a deterministic test picture: red (x*7+y)%256, green (y*13)%256, blue (x*y)%256, and
// alpha (x*5+40)%256 when asked, else opaque; pixel (3,2) with alpha is (23, 26, 6, 55).
QImage sample(int w, int h, bool alpha) {
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgba((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256, alpha ? (x * 5 + 40) % 256 : 255));
  return image;
}

// Encodes through Qt's writer into memory; quality -1 leaves Qt's default, and a failed save is
// recorded as a test failure while whatever bytes were written are still returned.
std::vector<std::uint8_t> encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality));
  return {bytes.begin(), bytes.end()};
}

// What Qt decodes from the bytes, as straight RGBA8888.
QImage qtDecoded(const std::vector<std::uint8_t>& bytes, QSize scaled = {}) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Without auto transform Qt returns the pixels in stored orientation, with no orientation tag
  // applied, so both decoders are compared on the same layout.
  reader.setAutoTransform(false);
  if (scaled.isValid()) reader.setScaledSize(scaled);
  // RGBA8888 keeps bytes in R, G, B, A order on every platform, so it matches a four-channel
  // raster byte for byte.
  return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

// A failed ASSERT returns from this helper only, so the caller's loop goes on to its next case.
void expectSamePixels(const Decoded& ours, const QImage& qt, const char* what) {
  ASSERT_TRUE(ours.ok()) << what << ": " << ours.detail;
  ASSERT_EQ(int(ours.raster.width), qt.width()) << what;
  ASSERT_EQ(int(ours.raster.height), qt.height()) << what;
  ASSERT_EQ(ours.raster.channels, 4u) << what;
  int differing = 0;
  for (int y = 0; y < qt.height(); ++y) {
    // Comparing width*4 bytes per row ignores any padding Qt adds at the end of its scan lines;
    // one count per differing row keeps the failure message short.
    if (std::memcmp(ours.raster.row(std::uint32_t(y)), qt.constScanLine(y), std::size_t(qt.width()) * 4) != 0) ++differing;
  }
  EXPECT_EQ(differing, 0) << what << ": rows that differ from Qt's decoding";
}

TEST(PngDecoding, EveryColourTypeAndDepthGivesQtsPixels) {
  const QImage colour = sample(37, 23, true);
  struct Case {
    const char* what;
    QImage image;
  };
  QImage palette = sample(37, 23, false).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  // Converted from a picture with alpha, so its palette entries carry transparency.
  QImage paletteAlpha = sample(20, 9, true).convertToFormat(QImage::Format_Indexed8);
  const Case cases[] = {
      {"RGB", sample(37, 23, false)},
      {"RGBA", colour},
      {"grey 8", sample(37, 23, false).convertToFormat(QImage::Format_Grayscale8)},
      {"grey 16", sample(37, 23, false).convertToFormat(QImage::Format_Grayscale16)},
      {"RGBA 16", colour.convertToFormat(QImage::Format_RGBA64)},
      {"palette", palette},
      {"palette with transparency", paletteAlpha},
      {"one bit", sample(37, 23, false).convertToFormat(QImage::Format_Mono)},
  };
  for (const auto& c : cases) {
    const auto bytes = encoded(c.image, "PNG");
    // The sixteen-bit cases pass only if our decoder reduces each sample to eight bits exactly as
    // Qt's result does after conversion to RGBA8888.
    expectSamePixels(decodePng(bytes.data(), bytes.size(), 4, {}), qtDecoded(bytes), c.what);
    // The header reader is checked for the dimensions alone, on the same bytes.
    const Decoded header = readPngHeader(bytes.data(), bytes.size());
    EXPECT_EQ(header.width, std::uint32_t(c.image.width())) << c.what;
    EXPECT_EQ(header.height, std::uint32_t(c.image.height())) << c.what;
  }
}

TEST(JpegDecoding, GivesQtsPixelsWholeAndReduced) {
  const QImage photo = sample(203, 117, false);
  const auto colour = encoded(photo, "JPEG", 90);
  const auto grey = encoded(photo.convertToFormat(QImage::Format_Grayscale8), "JPEG", 90);
  // 4 asks for RGBA output and 1 for no reduction; the grey file must come out expanded to four
  // channels equal to Qt's.
  expectSamePixels(decodeJpeg(colour.data(), colour.size(), 4, 1, {}), qtDecoded(colour), "colour");
  expectSamePixels(decodeJpeg(grey.data(), grey.size(), 4, 1, {}), qtDecoded(grey), "grey");
  // Reduced inside the decoder: the sides rounded up, the picture the whole one made smaller (a
  // photo-like picture, whose detail survives a reduction).
  QImage smooth(203, 117, QImage::Format_RGB32);
  for (int y = 0; y < 117; ++y)
    for (int x = 0; x < 203; ++x) smooth.setPixel(x, y, qRgb(x, 2 * y, (x + y) / 2));
  QPainter(&smooth).fillRect(60, 30, 80, 40, QColor(30, 120, 200));
  const auto photoBytes = encoded(smooth, "JPEG", 90);
  const QImage whole = qtDecoded(photoBytes);
  // Expected sides round up: factor 2 gives 102×59, 4 gives 51×30, 8 gives 26×15.
  for (std::uint32_t f : {2u, 4u, 8u}) {
    const Decoded reduced = decodeJpeg(photoBytes.data(), photoBytes.size(), 4, f, {});
    ASSERT_TRUE(reduced.ok()) << f;
    EXPECT_EQ(reduced.raster.width, (203 + f - 1) / f);
    EXPECT_EQ(reduced.raster.height, (117 + f - 1) / f);
    const QImage smaller = whole.scaled(int(reduced.raster.width), int(reduced.raster.height), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    double difference = 0;
    for (std::uint32_t y = 0; y < reduced.raster.height; ++y)
      for (std::uint32_t x = 0; x < reduced.raster.width * 4; ++x)
        difference += std::abs(int(reduced.raster.row(y)[x]) - int(smaller.constScanLine(int(y))[x]));
    // The sum over every byte divided by the byte count; a reduction inside the decoder need not
    // match Qt's smooth scaling exactly, so only the mean is bounded.
    EXPECT_LT(difference / double(reduced.raster.pixels.size()), 4.0) << "mean channel difference at 1/" << f;
  }
  // Asking for three channels gives an RGB raster from the same file.
  const Decoded rgb = decodeJpeg(colour.data(), colour.size(), 3, 1, {});
  ASSERT_TRUE(rgb.ok());
  EXPECT_EQ(rgb.raster.channels, 3u);
}

TEST(Decoding, FilesCutShortAreDamaged) {
  const auto png = encoded(sample(64, 64, true), "PNG");
  const auto jpeg = encoded(sample(64, 64, false), "JPEG", 90);
  const QImage big = sample(300, 200, false);
  // A progressive JPEG holds several scans in sequence, so a cut may fall after whole early scans
  // and must still count as damage.
  const auto progressive = [&] {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(big);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }();
  // At 0.99 only the last few bytes are gone, so even a nearly complete file must be refused.
  for (const double fraction : {0.3, 0.6, 0.9, 0.99}) {
    const auto cut = [fraction](const std::vector<std::uint8_t>& whole) {
      return std::vector<std::uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(double(whole.size()) * fraction));
    };
    const auto p = cut(png), j = cut(jpeg), g = cut(progressive);
    EXPECT_EQ(decodePng(p.data(), p.size(), 4, {}).failure, DecodeFailure::Damaged) << fraction;
    EXPECT_EQ(decodeJpeg(j.data(), j.size(), 4, 1, {}).failure, DecodeFailure::Damaged) << fraction;
    EXPECT_EQ(decodeJpeg(g.data(), g.size(), 4, 1, {}).failure, DecodeFailure::Damaged) << "progressive " << fraction;
  }
  // Without its end marker a JPEG cannot be told from one cut short at the end of a scan.
  const std::vector<std::uint8_t> noEnd(jpeg.begin(), jpeg.end() - 2);
  // Dropping the last two bytes removes just the end-of-image marker.
  EXPECT_EQ(decodeJpeg(noEnd.data(), noEnd.size(), 4, 1, {}).failure, DecodeFailure::Damaged);
  // A broken checksum in the pixel data.
  auto flipped = png;
  flipped[flipped.size() / 2] ^= 0x55;
  EXPECT_EQ(decodePng(flipped.data(), flipped.size(), 4, {}).failure, DecodeFailure::Damaged);
}

TEST(Decoding, TheLimitIsCheckedBeforeAnythingIsAllocated) {
  const auto png = encoded(sample(100, 50, false), "PNG");
  const auto jpeg = encoded(sample(100, 50, false), "JPEG");
  // 100×50 is 5000 pixels, so a limit of 4999 fails with TooLarge and 5000 passes: the limit
  // counts pixels and is inclusive.
  EXPECT_EQ(decodePng(png.data(), png.size(), 4, {4999}).failure, DecodeFailure::TooLarge);
  EXPECT_TRUE(decodePng(png.data(), png.size(), 4, {5000}).ok());
  EXPECT_EQ(decodeJpeg(jpeg.data(), jpeg.size(), 4, 1, {4999}).failure, DecodeFailure::TooLarge);
  // At factor 2 the JPEG yields 50×25 = 1250 pixels, under 4999.
  EXPECT_TRUE(decodeJpeg(jpeg.data(), jpeg.size(), 4, 2, {4999}).ok());  // the reduced size counts
  // A header announcing a million by a million pixels in a file of a few bytes.
  auto bomb = png;
  // Offsets 16 to 19 are the big-endian width of the IHDR chunk, after the eight-byte signature
  // and the chunk's length and type; the chunk checksum is left unchanged.
  bomb[16] = 0x00, bomb[17] = 0x0F, bomb[18] = 0x42, bomb[19] = 0x40;  // width 1 000 000
  // 1 000 000 × 50 is 50 000 000 pixels, under the limit given, so the test asks only that
  // decoding fails somehow, not for a particular failure.
  EXPECT_NE(decodePng(bomb.data(), bomb.size(), 4, {100000000}).failure, DecodeFailure::None);
}

}  // namespace
}  // namespace linewright::engine::codecs
