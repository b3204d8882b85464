#pragma once
// The arithmetic and wording of a styled QR rendering, as pure functions for table tests:
// level and style choice, module geometry, per-pixel shape tests, gradient colours,
// nearest-neighbour sampling, the logo box, the see-through alpha and the messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/logo_limits.h"
#include "src/payload/qr_names.h"
#include "src/payload/template_data.h"
#include "src/qr/qr_encoder.h"

namespace linewright::engine {

constexpr std::uint32_t MAX_LOGO_DIMENSION = 10000;      // pixels per side of a decoded logo
// Pixels per side of a rendered code. An A4 page is 1123 pixels tall at 96 per inch; beyond this
// a code cannot serve the page and its canvas would only spend memory (4096^2 RGBA is 64 MiB).
constexpr std::uint32_t MAX_QR_SIZE = 4096;
constexpr float SMALLEST_LOGO_RATIO = 0.1f;
constexpr std::uint32_t QUIET_ZONE_MODULES = 4;


struct LevelChoice {
  QrLevel level = QrLevel::M;
  float largestLogoRatio = 0.3f;  // fraction of the image edge
  bool warnWithLogo = true;       // a logo may hide too much at this level
};

// "L", "M", "Q", "H" exactly; anything else is M.
LevelChoice selectLevel(std::string_view errorCorrection);
// parseModuleShape and parseCornerStyle (src/payload/qr_names.h) read the payload's texts.

// ceil(size / modules) in single precision, saturated to 0..4294967295; pixels per module.
std::uint32_t moduleSize(std::uint32_t size, std::uint32_t modulesPerSide);

// Whether the pixel at normalised module offset (x, y), each in (-1, 1), is painted.
bool shapeCovers(ModuleShape shape, float x, float y);
// The m x m coverage of one module (1 = painted), row-major; every pixel when m is 1.
std::vector<std::uint8_t> moduleMask(ModuleShape shape, std::uint32_t m);

// Whether every dark module of `shape` keeps at least one painted pixel when a canvas of `span`
// modules of m pixels is sampled down (or up) to `size` pixels by nearestIndices. False when the
// sampling skips the painted part of some module (dots and diamonds of 3-pixel modules shrunk
// to about 2.4 pixels, for example): such a code loses modules before any scanner sees it.
bool modulesSurviveScaling(ModuleShape shape, std::uint32_t m, std::uint32_t span, std::uint32_t size);

// A finder pattern drawn as one figure: a closed ring from 2.5 to 3.5 modules and an eye of
// 1.5 modules around the pattern's centre, both measured with one distance, so that every line
// through the centre crosses dark and light in the proportions 1:1:3:1:1 that decoders look for.
// The distance is max(superellipse, diamond / chamfer): superellipse (|u|^p + |v|^p)^(1/p), with
// p = 0 standing for the square max(|u|, |v|); diamond (|u| + |v|); chamfer 0 leaves the diamond out.
struct FinderFigure {
  float exponent = 0.0f;  // p: 0 square, 1 diamond, 2 circle, above 2 rounded squares
  float chamfer = 0.0f;   // 0 none, else the diamond limit as a multiple of the distance (>= 1)
};
// The figure each corner style draws, chosen by how well decoders read it.
FinderFigure finderFigure(CornerStyle style);
// The figure's distance of a point (u, v) given in modules from the pattern's centre; >= 0.
float finderDistance(const FinderFigure& figure, float u, float v);
// The (7m) x (7m) coverage of a whole finder pattern (1 = dark), row-major from its top-left,
// sampled at pixel centres. With modules of one or two pixels the figure is the plain square pattern.
std::vector<std::uint8_t> finderMask(const FinderFigure& figure, std::uint32_t m);
std::vector<std::uint8_t> finderMask(CornerStyle style, std::uint32_t m);
// Whether module (column, row) of an n-module symbol lies in one of the three finder squares.
bool inFinderZone(std::uint32_t column, std::uint32_t row, std::uint32_t n);

// Gradient colour at canvas pixel (x, y) of a canvas `side` pixels square.
Rgb gradientColour(const GradientOptions& gradient, std::uint32_t x, std::uint32_t y, std::uint32_t side);

// For each of `to` output positions, the source position out of `from` (nearest neighbour).
std::vector<std::uint32_t> nearestIndices(std::uint32_t from, std::uint32_t to);

struct LogoBox {
  std::uint32_t width = 0, height = 0;  // pixels
  std::uint32_t x = 0, y = 0;           // top-left corner in the image, pixels
};
// The box a logo of logoWidth x logoHeight takes, centred on an image of width x height;
// ratio is the box edge as a fraction of the image's shorter side.
LogoBox logoBox(std::uint32_t width, std::uint32_t height, std::uint32_t logoWidth, std::uint32_t logoHeight,
                float ratio);

// Alpha 0..255 for background-coloured pixels at `transparency` percent (above 100 counts as 100).
std::uint8_t transparencyAlpha(std::uint8_t transparency);

// Messages.
std::string logoRatioNotPositiveMessage(float ratio);
std::string logoRatioRangeMessage(float largest, std::string_view errorCorrection, float ratio);
std::string logoDataSizeMessage(std::size_t bytes);
std::string logoDimensionsMessage(std::uint32_t width, std::uint32_t height);
// "Failed to decode logo image data: {reason}. Please ensure the image is in a valid format (PNG, JPEG, etc.)."
std::string logoDecodeFailureMessage(const std::string& reason);
std::string qrSizeTooLargeMessage(std::uint32_t size);
// What a size of 0 pixels gets: "the size is 0 pixels; it must be between 1 and 4096 pixels".
std::string qrSizeZeroReason();
// A code named in messages as the command-line tool's scan warnings name it: "QR code 3
// ("https://example.org/letters/20…")", `number` counting from 1, the data cut to 30
// characters, its control characters shown as spaces.
std::string qrCodeLabel(std::size_t number, const std::string& data);

}  // namespace linewright::engine
