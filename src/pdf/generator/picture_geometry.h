#pragma once
// Sizes, placements and message wording for pictures on the page (QR codes, vector logos, image
// elements) and for the watermark's text matrix. Single-precision arithmetic throughout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "src/core/logo_limits.h"
#include "src/core/units.h"
#include "src/geometry/print_geometry.h"
#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

inline constexpr float PX_PER_MM = geometry::PX_PER_MM;  // 96 pixels per inch
inline constexpr float LOGO_PX_PER_MM = static_cast<float>(3 * units::PX_PER_MM);  // 288 pixels per inch
inline constexpr double PICTURE_DPI = 96.0;
inline constexpr double LOGO_DPI = 288.0;
// Largest side, in pixels, of a raster the build makes itself (vector logo canvas, resampled
// image). A whole A4 page is 2381 x 3368 pixels at the logo's 288 per inch (US Legal, the largest
// size, 2449 x 4032), so nothing that fits on the page is refused, while a hand-edited template
// cannot make one canvas exceed 64 MiB.
inline constexpr std::uint32_t MAX_BUILT_RASTER_SIDE = 4096;
// An A4 page at print resolution, 300 pixels per inch: 210 x 297 mm.
inline constexpr std::uint32_t PRINTED_PAGE_WIDTH_PX = 2480;
inline constexpr std::uint32_t PRINTED_PAGE_HEIGHT_PX = 3508;

// The placement rules themselves live in the shared page geometry.
using geometry::imageElementSize;
using geometry::lightenedChannel;
using geometry::naturalMm;
using geometry::SizeMm;
using geometry::TextMatrix;
using geometry::watermarkTextMatrix;

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Truncates mm * 3.7795277 to whole pixels, bounded to 0..4294967295 (NaN gives 0).
std::uint32_t targetPixels(float mm);

// The pixel count an image element is resampled to along one axis: mm * 3.7795277 truncated,
// except that a value within 1/100 pixel of the decoded count keeps that count (float rounding
// must not shave a pixel off a picture already at 96 per inch), and at least 1 for a positive mm.
std::uint32_t imageTargetPixels(float mm, std::uint32_t decoded);

// Print resolution of image elements, pixels per inch.
inline constexpr float IMAGE_PRINT_PPI = 300.0f;

// The pixel count an image element is embedded with along one axis, for `mm` of placed length
// and `source` pixels of the decoded picture: enough for 300 pixels per inch at the placed size,
// never more than the source has (a picture is never upsampled), at least 1 for a positive mm,
// at most MAX_BUILT_RASTER_SIDE; 0 for a non-positive mm. When even 96 per inch would exceed
// MAX_BUILT_RASTER_SIDE, that count (imageTargetPixels) is returned and the caller refuses it.
std::uint32_t imagePrintPixels(float mm, std::uint32_t source);

// `wanted` limited to what the page shows at print resolution, its sides at 300 per inch rounded
// (A4: at most 2480 pixels wide and 3508 high; Letter 2550 x 3300). Only a picture larger than the
// page is limited; the caller keeps the placed size by its scale.
PixelSize withinPrintedPage(PixelSize wanted, PageSize page = PageSize::A4);
// The page's sides at 300 pixels per inch, rounded.
PixelSize printedPagePixels(PageSize page);

// The vector logo's raster in pixels: the longer side is ratio * side * 3 * 3.7795277 truncated
// (negative or NaN gives 0), the other follows the drawing's aspect (svgWidth / svgHeight), truncated.
PixelSize vectorLogoRasterSize(float ratio, float sideMm, float svgWidth, float svgHeight);

// Where the logo raster goes: its lower-left corner in page mm and the scale of its natural
// size (at 288 per inch) that makes its longer side ratio * side.
struct LogoPlacement {
  float xMm = 0;
  float yMm = 0;
  float scale = 1;
};
LogoPlacement vectorLogoPlacement(float qrXMm, float qrYMm, float sideMm, float logoMm, float uMm, float tMm);

// Error texts.
std::string zeroQrPictureMessage(float widthMm, float heightMm, std::uint32_t px, std::uint32_t py);
std::string invalidSvgDimensionsMessage(float width, float height);
std::string invalidLogoDimensionsMessage(float widthMm, float heightMm);
std::string invalidImageDimensionsMessage(float widthMm, float heightMm);
std::string oversizedLogoMessage(PixelSize raster);
std::string oversizedImageMessage(PixelSize target);

}  // namespace linewright::engine::pdf
