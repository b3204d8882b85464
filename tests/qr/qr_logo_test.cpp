// A QR logo as the PDF build and generate_qr_code take it: decoded once, refused with the same
// messages everywhere, and the code named by number and data when the build refuses it.

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "qr/qr_test_support.h"
#include "src/commands/qr_command.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine {
namespace {

using testing::qrOptions;
using testing::solidPng;

// A PNG whose header announces width x height (its checksum renewed), with one pixel of data.
std::vector<std::uint8_t> pngAnnouncing(std::uint32_t width, std::uint32_t height) {
  // Starting from a real 1 x 1 PNG, bytes 16 to 23 are the IHDR width and height, big-endian,
  // after the 8-byte signature and the chunk's length and type.
  std::vector<std::uint8_t> png = solidPng(1, 1, {0, 0, 0});
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = std::uint8_t(width >> (24 - 8 * i));
    png[20 + i] = std::uint8_t(height >> (24 - 8 * i));
  }
  // The IHDR checksum covers the type and the 13 data bytes, 17 bytes from offset 12, and sits at
  // 29 to 32; renewing it means the file is refused for its announced size and not for a bad
  // checksum.
  const uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
  return png;
}

std::string decodeError(const std::vector<std::uint8_t>& logo) {
  const auto decoded = decodeQrLogo(makeBytes(logo));
  return decoded.ok() ? std::string("(decoded)") : decoded.error();
}

TEST(QrLogo, RefusalsAreGenerateQrCodesMessages) {
  const std::vector<std::uint8_t> png = solidPng(40, 20, {200, 0, 0});
  const std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg" width="9" height="9"><text>A</text></svg>)";
  const std::string please = ". Please ensure the image is in a valid format (PNG, JPEG, etc.).";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> logo;
    std::string error;
  } cases[] = {
      {"garbage", {'n', 'o', 'p', 'e'}, "Failed to decode logo image data: Unsupported image format" + please},
      {"truncated", {png.begin(), png.begin() + long(png.size() / 2)},
       "Failed to decode logo image data: the picture is damaged (the PNG file ends before the picture does)" + please},
      {"header bomb", pngAnnouncing(100000, 100000),
       "Logo image dimensions (100000x100000 pixels) are too large. Maximum allowed dimension is 10000 pixels. The "
       "image will be automatically resized if uploaded through the UI."},
      {"refused SVG", {text.begin(), text.end()},
       "Failed to decode logo image data: SVG picture refused: text elements cannot be drawn without the graphical "
       "application's fonts" + please},
  };
  // Each refusal must read the same from decodeQrLogo and from checkQrLogo; the header bomb is
  // refused by its announced 100000 x 100000 though the file holds one pixel.
  for (const Case& c : cases) {
    EXPECT_EQ(decodeError(c.logo), c.error) << c.name;
    const Status checked = checkQrLogo(makeBytes(c.logo));  // what generate_qr_code and check-qr say
    EXPECT_EQ(checked.ok() ? std::string() : checked.error(), c.error) << c.name;
  }
  const auto decoded = decodeQrLogo(makeBytes(png));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded->width, 40u);
  // A good PNG decodes to its own width with four channels per pixel.
  EXPECT_EQ(decoded->channels, 4u);
}

TEST(QrLogo, ADecodedLogoDrawsTheSamePictureAsItsBytes) {
  for (const char* level : {"M", "H"}) {
    QRCodeOptions o = qrOptions("https://example.com/logo", 240, level);
    o.logo_data = makeBytes(solidPng(300, 100, {255, 0, 0}, 200));
    o.logo_size_ratio = 0.25f;
    const auto logo = decodeQrLogo(o.logo_data);
    ASSERT_TRUE(logo.ok()) << logo.error();
    for (std::uint32_t side : {240u, 960u}) {
      // Drawing from logo_data and from the logo decoded beforehand must give the same pixels at
      // the code's own side and at four times it, for M and H.
      const auto fromBytes = render_styled_qr_raster(o, side, false);
      const auto fromDecoded = render_styled_qr_raster_with_logo(o, side, logo.value(), false);
      ASSERT_TRUE(fromBytes.ok() && fromDecoded.ok());
      EXPECT_EQ(fromBytes->pixels, fromDecoded->pixels) << level << " " << side;
    }
    // Passing the decoded logo to render_styled_qr gives the same PNG as letting it decode
    // logo_data itself.
    EXPECT_EQ(render_styled_qr(o, &logo.value()).value(), render_styled_qr(o).value()) << level;
  }
}

// A label is the number and the data in quotes; data over 30 characters keeps its first 30 and
// gains an ellipsis, counted in characters, not bytes: "åäö 日本語 " is 8 characters, leaving room
// for 22 z. Line breaks and tabs become spaces, and empty data gives empty quotes.
TEST(QrLogo, CodesAreNamedAsTheScanWarningsNameThem) {
  struct Case {
    std::size_t number;
    std::string data;
    std::string label;
  } cases[] = {
      {1, "https://example.org", "QR code 1 (\"https://example.org\")"},
      {3, "https://example.org/letters/2024/spring", "QR code 3 (\"https://example.org/letters/20\u2026\")"},
      {2, std::string(30, 'x'), "QR code 2 (\"" + std::string(30, 'x') + "\")"},
      {4, "line one\nline\ttwo", "QR code 4 (\"line one line two\")"},
      {5, "\u00e5\u00e4\u00f6 \u65e5\u672c\u8a9e " + std::string(30, 'z'),
       "QR code 5 (\"\u00e5\u00e4\u00f6 \u65e5\u672c\u8a9e " + std::string(22, 'z') + "\u2026\")"},
      {6, "", "QR code 6 (\"\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(qrCodeLabel(c.number, c.data), c.label) << c.data;
}

}  // namespace
}  // namespace linewright::engine
