// What the decoders check before Qt reads a picture: files cut short, the formats image elements
// take, and the one decoding limit. This program has no QGuiApplication, like the command-line tool.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "src/image/decoding_limit.h"
#include "src/image/image_decoder.h"
#include "src/image/picture_damage.h"
#include "src/image/picture_formats.h"
#include "src/image/reduced_decoding.h"

namespace linewright::engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture with detail everywhere, so that every part of the file carries pixels.
QImage pattern(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x ^ y) * 5 % 256));
  return image;
}

Bytes encoded(const QImage& image, const char* format, const std::function<void(QImageWriter&)>& setUp = {}) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (setUp) setUp(writer);
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return {bytes.begin(), bytes.end()};
}

void put16le(Bytes& b, std::uint32_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
void put32le(Bytes& b, std::uint32_t v) {
  put16le(b, v & 0xFFFF);
  put16le(b, v >> 16);
}

// A GIF of 256 greys whose LZW data holds every pixel as a literal (a clear code every 254
// codes keeps the code width at 9 bits), in sub-blocks of 255 bytes.
Bytes gif(int width, int height) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  put16le(b, std::uint32_t(width));
  put16le(b, std::uint32_t(height));
  b.insert(b.end(), {0xF7, 0, 0});  // global table of 256 entries
  for (int i = 0; i < 256; ++i) b.insert(b.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
  b.push_back(0x2C);
  put16le(b, 0);
  put16le(b, 0);
  put16le(b, std::uint32_t(width));
  put16le(b, std::uint32_t(height));
  b.push_back(0);
  b.push_back(8);  // LZW minimum code size
  Bytes data;
  std::uint32_t bits = 0, held = 0;
  const auto putCode = [&](std::uint32_t code) {
    bits |= code << held;
    held += 9;
    while (held >= 8) {
      data.push_back(std::uint8_t(bits));
      bits >>= 8;
      held -= 8;
    }
  };
  int sinceClear = 254;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (sinceClear == 254) {
        putCode(256);
        sinceClear = 0;
      }
      putCode(std::uint32_t((x * 3 + y * 5) & 255));
      ++sinceClear;
    }
  }
  putCode(257);
  if (held > 0) data.push_back(std::uint8_t(bits));
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    b.push_back(std::uint8_t(n));
    b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
  }
  b.push_back(0);
  b.push_back(0x3B);
  return b;
}

// An 8-bit run-length BMP: runs of four pixels per code pair, an end-of-line code per row.
Bytes bmpRle8(int width, int height) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 4) pixels.insert(pixels.end(), {4, std::uint8_t((x + y * 16) & 255)});
    pixels.insert(pixels.end(), {0, 0});
  }
  pixels.insert(pixels.end(), {0, 1});
  Bytes b = {'B', 'M'};
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  put32le(b, offset + std::uint32_t(pixels.size()));
  put32le(b, 0);
  put32le(b, offset);
  put32le(b, 40);
  put32le(b, std::uint32_t(width));
  put32le(b, std::uint32_t(height));
  put16le(b, 1);
  put16le(b, 8);
  put32le(b, 1);  // BI_RLE8
  put32le(b, std::uint32_t(pixels.size()));
  for (int i = 0; i < 4; ++i) put32le(b, i < 2 ? 2835 : 0);
  for (int i = 0; i < 256; ++i) b.insert(b.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2), 0});
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// A JPEG whose first segment, like a camera's EXIF block, holds a small JPEG of its own, with an
// end-of-image marker long before the picture's own.
Bytes jpegWithThumbnail() {
  const Bytes main = encoded(pattern(96, 64), "jpeg");
  const Bytes thumb = encoded(pattern(8, 8), "jpeg");
  Bytes app1 = {'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), thumb.begin(), thumb.end());
  Bytes b(main.begin(), main.begin() + 2);
  b.insert(b.end(), {0xFF, 0xE1, std::uint8_t((app1.size() + 2) >> 8), std::uint8_t(app1.size() + 2)});
  b.insert(b.end(), app1.begin(), app1.end());
  b.insert(b.end(), main.begin() + 2, main.end());
  return b;
}

std::string damagedMessage(const std::string& format) {
  return "the picture is damaged (the " + format + " file ends before the picture does)";
}

struct Fixture {
  std::string name;
  std::string format;  // as the message names it
  Bytes bytes;
  std::size_t whole;   // bytes a picture needs: cuts at or after this leave it whole
};

std::vector<Fixture> fixtures() {
  std::vector<Fixture> out;
  const auto add = [&](std::string name, std::string format, Bytes bytes, std::size_t missingAllowed) {
    const std::size_t whole = bytes.size() - missingAllowed;
    out.push_back({std::move(name), std::move(format), std::move(bytes), whole});
  };
  const QImage picture = pattern(96, 64);
  add("baseline JPEG", "JPEG", encoded(picture, "jpeg"), 0);
  add("progressive JPEG", "JPEG", encoded(picture, "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); }), 0);
  add("JPEG with a thumbnail inside", "JPEG", jpegWithThumbnail(), 0);
  add("PNG", "PNG", encoded(picture, "png"), 4);  // IEND's checksum is not needed
  add("interlaced PNG", "PNG", encoded(picture, "png", [](QImageWriter& w) { w.setProgressiveScanWrite(true); }), 4);
  add("GIF", "GIF", gif(96, 64), 1);              // nor the trailer byte
  add("BMP", "BMP", encoded(pattern(95, 64), "bmp"), 3);  // nor the last row's padding (95 x 3 + 3)
  add("run-length BMP", "BMP", bmpRle8(96, 64), 2);  // nor the end-of-bitmap code after the last row
  if (QImageWriter::supportedImageFormats().contains("webp")) add("WebP", "WebP", encoded(picture, "webp"), 0);
  return out;
}

// Every decoding path gives `error`.
void expectRefusedEverywhere(const Bytes& bytes, const std::string& error, const std::string& name) {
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

// Qt's JPEG, GIF and BMP readers draw such files as far as they go, grey or black below, without
// an error; each is refused as damaged wherever it is cut, and read whole once complete.
TEST(DamagedPictures, FilesCutShortAreRefusedByEveryDecodingPath) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    const auto decoded = decodeImage(f.bytes.data(), f.bytes.size(), 4);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->height, 64u);
    for (std::size_t cut = f.whole; cut <= f.bytes.size(); ++cut) {
      EXPECT_TRUE(checkPictureComplete(f.bytes.data(), cut).ok()) << "whole at " << cut << " of " << f.bytes.size();
    }
    for (std::size_t cut : {f.whole / 4, f.whole / 2, f.whole * 3 / 4, f.whole - 1}) {
      const Bytes part(f.bytes.begin(), f.bytes.begin() + long(cut));
      expectRefusedEverywhere(part, damagedMessage(f.format), f.name + " cut at " + std::to_string(cut));
    }
  }
}

TEST(DamagedPictures, EveryCutOfEveryFixtureIsSeenWithoutReadingPastTheEnd) {
  // Each length once, each copied into a buffer of exactly that size: the address sanitizer
  // build sees any read beyond it.
  for (const Fixture& f : fixtures()) {
    const std::size_t step = std::max<std::size_t>(1, f.whole / 1500);
    for (std::size_t cut = 0; cut < f.whole; cut += cut < 64 ? 1 : step) {
      const Bytes part(f.bytes.begin(), f.bytes.begin() + long(cut));
      const Status st = checkPictureComplete(part.data(), part.size());
      // The first bytes alone do not yet say which format it is.
      if (cut >= 18) EXPECT_EQ(st.ok() ? std::string() : st.error(), damagedMessage(f.format)) << f.name << " " << cut;
    }
  }
}

TEST(DamagedPictures, OtherBytesAreLeftToTheDecoder) {
  const std::vector<Bytes> others = {
      {}, {'n', 'o', 'p', 'e'}, {0xFF, 0xD8}, {'B', 'M'}, {'G', 'I', 'F', '8', '7'},
      {'B', 'M', 'W', ' ', 'i', 's', ' ', 'a', ' ', 'c', 'a', 'r', ' ', 'm', 'a', 'k', 'e', 'r', '.'}};
  for (const Bytes& b : others) EXPECT_TRUE(checkPictureComplete(b.data(), b.size()).ok()) << b.size();
  // Data after a complete picture is no damage.
  Bytes jpeg = encoded(pattern(16, 16), "jpeg");
  jpeg.insert(jpeg.end(), 100, 0xAB);
  EXPECT_TRUE(checkPictureComplete(jpeg.data(), jpeg.size()).ok());
}

TEST(ImageElementFormats, TheWindowsFormatsPassOthersAreNamed) {
  const QImage picture = pattern(16, 16);
  struct Case {
    const char* qtFormat;
    const char* name;
    bool allowed;
  } cases[] = {
      {"png", "PNG", true},  {"jpeg", "JPEG", true}, {"webp", "WebP", true}, {"bmp", "BMP", false},
      {"tiff", "TIFF", false}, {"ppm", "PPM", false}, {"xbm", "XBM", false},  {"ico", "ICO", false},
  };
  for (const Case& c : cases) {
    if (!QImageWriter::supportedImageFormats().contains(c.qtFormat)) continue;
    const Bytes bytes = encoded(picture, c.qtFormat);
    EXPECT_EQ(pictureFormatName(bytes.data(), bytes.size()), c.name);
    const Status st = checkImageElementFormat(bytes.data(), bytes.size());
    EXPECT_EQ(st.ok(), c.allowed) << c.name;
    if (!c.allowed)
      EXPECT_EQ(st.error(), std::string("the picture is in ") + c.name + " format; images must be PNG, JPEG, GIF or WebP");
  }
  const Bytes g = gif(8, 8);
  EXPECT_TRUE(checkImageElementFormat(g.data(), g.size()).ok());
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
  EXPECT_EQ(checkImageElementFormat(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()).error(),
            "the picture is in SVG format; images must be PNG, JPEG, GIF or WebP");
  const Bytes garbage = {'n', 'o', 'p', 'e'};  // no reader: the decoder names it
  EXPECT_EQ(pictureFormatName(garbage.data(), garbage.size()), "");
  EXPECT_TRUE(checkImageElementFormat(garbage.data(), garbage.size()).ok());
}

// A flat PNG of any size, compressed row by row, so that the test never holds its pixels.
Bytes flatPng(std::uint32_t width, std::uint32_t height) {
  const auto be32 = [](Bytes& b, std::uint32_t v) {
    b.insert(b.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  const auto chunk = [&](Bytes& out, const char* type, const Bytes& data) {
    be32(out, std::uint32_t(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    be32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
  };
  Bytes ihdr;
  be32(ihdr, width);
  be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Bytes row(1 + std::size_t(width) * 3, 0x40);
  row[0] = 0;
  z_stream z{};
  deflateInit(&z, 6);
  Bytes idat(1 << 16);
  std::size_t used = 0;
  for (std::uint32_t y = 0; y <= height; ++y) {
    z.next_in = row.data();
    z.avail_in = y < height ? uInt(row.size()) : 0;
    do {
      if (idat.size() - used < 4096) idat.resize(idat.size() * 2);
      z.next_out = idat.data() + used;
      z.avail_out = uInt(idat.size() - used);
      deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
      used = idat.size() - z.avail_out;
    } while (z.avail_in > 0 || (y == height && z.avail_out == 0));
  }
  deflateEnd(&z);
  idat.resize(used);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", idat);
  chunk(png, "IEND", {});
  return png;
}

// One limit for every host, set by the engine's decoders themselves: Qt's own default (128 MB)
// stopped the command-line tool at about 5800 pixels a side.
TEST(DecodingLimit, TheEditorsLargestPicturesDecodeAndLargerOnesNameTheLimit) {
  const Bytes big = flatPng(6000, 6000);
  const auto decoded = decodeImage(big.data(), big.size(), 4);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width, 6000u);
  EXPECT_EQ(decodingLimitMb(), DECODING_LIMIT_MB);

  const std::string tooLarge =
      "the picture is too large: 12000 x 12000 pixels take 549.3 MB decoded, above the limit of 512 MB (about "
      "11585 x 11585 pixels)";
  EXPECT_EQ(tooLargeToDecode(12000, 12000).value_or(""), tooLarge);
  EXPECT_FALSE(tooLargeToDecode(11585, 11585));
  EXPECT_TRUE(tooLargeToDecode(11586, 11586));
  EXPECT_FALSE(tooLargeToDecode(8000, 8000, 8));  // 16-bit RGBA
  // The header alone is refused before any pixel is decoded; its size can still be read.
  const Bytes huge = flatPng(12000, 12000);
  const auto size = readImageSize(huge.data(), huge.size());
  ASSERT_TRUE(size.ok()) << size.error();
  EXPECT_EQ(size->width, 12000u);
  for (std::uint32_t channels : {3u, 4u}) EXPECT_EQ(decodeImage(huge.data(), huge.size(), channels).error(), tooLarge);
  EXPECT_EQ(decodeImageReduced(huge.data(), huge.size(), 100, 100).error(), tooLarge);
}

// A JPEG far beyond the limit still decodes reduced: only the reduced size is allocated.
TEST(DecodingLimit, ReducedJpegDecodingCountsTheReducedSize) {
  // A JPEG header that announces 16000 x 16000: the check happens before any scan is read.
  QImage small = pattern(16, 16);
  Bytes jpeg = encoded(small, "jpeg");
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      jpeg[i + 5] = 0x3E, jpeg[i + 6] = 0x80, jpeg[i + 7] = 0x3E, jpeg[i + 8] = 0x80;
      break;
    }
  }
  const std::string whole = decodeImage(jpeg.data(), jpeg.size(), 4).error();
  EXPECT_EQ(whole.rfind("the picture is too large: 16000 x 16000 pixels", 0), 0u) << whole;
  const auto reduced = decodeImageReduced(jpeg.data(), jpeg.size(), 100, 100);
  if (!reduced.ok()) EXPECT_EQ(reduced.error().find("too large"), std::string::npos) << reduced.error();
}

}  // namespace
}  // namespace linewright::engine
