/*
 * Builds inputs for the QR tests and reads their outputs back: black-on-white option records,
 * solid-colour PNGs encoded through Qt, and PNG bytes decoded to RGBA rasters. Readings come from
 * zxing-cpp in process, fed a raster, PNG bytes, or a QImage tried at shrinking scales, and from
 * the zbarimg command run as a separate process. zxingDecodePng goes through pngPixels, so
 * undecodable bytes give an empty raster and no reading.
 */
#include "qr/qr_test_support.h"

#include <QBuffer>
#include <QImage>
#include <ZXing/ReadBarcode.h>
#include <cstring>

#include "src/image/image_decoder.h"
#include "support/outside_tools.h"

namespace linewright::testing {

engine::QRCodeOptions qrOptions(std::string data, std::uint32_t size, std::string level, std::string shape) {
  engine::QRCodeOptions o;
  o.data = std::move(data);
  o.size = size;
  o.foreground_color = {0, 0, 0};
  o.background_color = {255, 255, 255};
  o.error_correction = std::move(level);
  o.shape = std::move(shape);
  return o;
}

std::vector<std::uint8_t> solidPng(std::uint32_t width, std::uint32_t height, engine::Rgb colour, std::uint8_t alpha) {
  QImage image(int(width), int(height), QImage::Format_RGBA8888);
  image.fill(QColor(colour.r, colour.g, colour.b, alpha));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

engine::Raster pngPixels(const std::vector<std::uint8_t>& png) {
  auto decoded = engine::decodeImage(png.data(), png.size(), 4);
  return decoded.ok() ? std::move(decoded).value() : engine::Raster{};
}

// Byte 25 is the colour type: the 8-byte signature, IHDR length and type (8 bytes), width and
// height (8 bytes) and bit depth (1 byte) come first.
int pngColourType(const std::vector<std::uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

std::optional<std::string> zxingDecode(const engine::Raster& rgba) {
  // ImageFormat::RGBX reads four bytes a pixel and ignores the alpha byte, so any other channel
  // count is refused.
  if (rgba.empty() || rgba.channels != 4) return std::nullopt;
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::ImageView view(rgba.pixels.data(), int(rgba.width), int(rgba.height), ZXing::ImageFormat::RGBX);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  const auto& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> zxingDecodeLikeAScanner(const QImage& picture) {
  // Reduction 1 keeps the full size; a 600-pixel picture is tried at 600, 300, 200 and 150.
  for (int reduction = 1; reduction <= 4; ++reduction) {
    const QImage view = picture
                            .scaled(picture.width() / reduction, picture.height() / reduction, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGBA8888);
    engine::Raster r = engine::makeRaster(std::uint32_t(view.width()), std::uint32_t(view.height()), 4);
    for (int y = 0; y < view.height(); ++y) std::memcpy(r.row(std::uint32_t(y)), view.constScanLine(y), r.rowBytes());
    if (auto text = zxingDecode(r)) return text;
  }
  return std::nullopt;
}

std::optional<std::string> zxingDecodePng(const std::vector<std::uint8_t>& png) { return zxingDecode(pngPixels(png)); }

bool zbarAvailable() {
  // The static runs the version check once per process; later calls reuse its result.
  static const bool available = runProcess("zbarimg", {"--version"}).exitCode == 0;
  return available;
}

std::map<std::string, std::string> zbarReadFiles(const std::vector<std::string>& paths) {
  // One zbarimg run per file: zbar's QR reader draws on a random number generator that carries
  // over from picture to picture within one run, so a run over many files can read a borderline
  // code differently from a run over that code alone.
  std::map<std::string, std::string> read;
  for (const std::string& path : paths) {
    const auto r = runProcess("zbarimg", {"-q", "--raw", "--nodbus", path});
    // Subtracting the bool drops one trailing newline, so "abc\n" is stored as "abc"; failed runs
    // and empty output leave the path out.
    if (r.exitCode == 0 && !r.out.empty()) read[path] = r.out.substr(0, r.out.size() - (r.out.back() == '\n'));
  }
  return read;
}

}  // namespace linewright::testing
