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
#include "src/payload/template_data.h"
#include "src/qr/qr_encoder.h"

namespace linewright::engine {

constexpr std::uint32_t MAX_LOGO_DIMENSION = 10000;      // pixels per side of a decoded logo
// Pixels per side of a rendered code. An A4 page is 1123 pixels tall at 96 per inch; beyond this
// a code cannot serve the page and its canvas would only spend memory (4096^2 RGBA is 64 MiB).
constexpr std::uint32_t MAX_QR_SIZE = 4096;
constexpr float DEFAULT_LOGO_RATIO = 0.2f;
constexpr float SMALLEST_LOGO_RATIO = 0.1f;
constexpr std::uint32_t QUIET_ZONE_MODULES = 4;

enum class ModuleShape { Square, Rounded, Circle, Dots, Diamond, Squircle };
enum class CornerStyle { Square, Rounded, Diamond, Circle };

struct LevelChoice {
  QrLevel level = QrLevel::M;
  float largestLogoRatio = 0.3f;  // fraction of the image edge
  bool warnWithLogo = true;       // a logo may hide too much at this level
};

// "L", "M", "Q", "H" exactly; anything else is M.
LevelChoice selectLevel(std::string_view errorCorrection);
// Lower-cases ASCII letters, then matches; anything unknown is square. Never fails.
ModuleShape parseModuleShape(std::string_view shape);
CornerStyle parseCornerStyle(const std::optional<std::string>& style);

// ceil(size / modules) in single precision, saturated to 0..4294967295; pixels per module.
std::uint32_t moduleSize(std::uint32_t size, std::uint32_t modulesPerSide);

// Whether the pixel at normalised module offset (x, y), each in (-1, 1), is painted.
bool shapeCovers(ModuleShape shape, float x, float y);
bool cornerCovers(CornerStyle style, float x, float y);
// The m x m coverage of one module (1 = painted), row-major; every pixel when m is 1.
std::vector<std::uint8_t> moduleMask(ModuleShape shape, std::uint32_t m);
std::vector<std::uint8_t> moduleMask(CornerStyle style, std::uint32_t m);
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
std::string qrSizeTooLargeMessage(std::uint32_t size);

}  // namespace linewright::engine
