#pragma once
// Shared helpers of the QR tests: option records, generated logos, PNG pixels, zxing decoding.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/image/raster.h"

class QImage;
#include "src/payload/template_data.h"

namespace linewright::testing {

// A plain black-on-white code at level M, square modules.
engine::QRCodeOptions qrOptions(std::string data, std::uint32_t size, std::string level = "M",
                                std::string shape = "square");

// A PNG file of width x height, filled with `colour` at `alpha`.
std::vector<std::uint8_t> solidPng(std::uint32_t width, std::uint32_t height, engine::Rgb colour,
                                   std::uint8_t alpha = 255);

// The pixels of PNG bytes as RGBA (decoded by Qt); empty raster on failure.
engine::Raster pngPixels(const std::vector<std::uint8_t>& png);

// Colour type byte of a PNG file's header (2 = RGB, 6 = RGBA); -1 when too short.
int pngColourType(const std::vector<std::uint8_t>& png);

// The raw bytes zxing-cpp reads from a QR code in the RGBA raster, or none.
std::optional<std::string> zxingDecode(const engine::Raster& rgba);
// Same, from PNG bytes.
std::optional<std::string> zxingDecodePng(const std::vector<std::uint8_t>& png);

// zxing-cpp on a picture of a printed code (a page cut-out) at its own resolution and, like a
// camera further away, smoothly reduced to 1/2, 1/3 and 1/4 of it: thin ruled lines and small
// module shapes blur away at lower resolutions. The first reading wins; none when all fail.
std::optional<std::string> zxingDecodeLikeAScanner(const QImage& picture);

// Whether zbarimg (zbar-tools, the second decoder) can be run.
bool zbarAvailable();
// What zbarimg reads from each image file, one fresh run per file (files it reads nothing from
// are absent).
std::map<std::string, std::string> zbarReadFiles(const std::vector<std::string>& paths);

}  // namespace linewright::testing
