#pragma once
// Sizes, placements and message wording for pictures on the page (QR codes, vector logos, image
// elements) and for the watermark's text matrix. Single-precision arithmetic throughout.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

inline constexpr float PX_PER_MM = 3.7795277f;         // 96 pixels per inch
inline constexpr float LOGO_PX_PER_MM = 11.338583f;    // 288 pixels per inch
inline constexpr double PICTURE_DPI = 96.0;
inline constexpr double LOGO_DPI = 288.0;
inline constexpr float DEFAULT_LOGO_RATIO = 0.2f;
inline constexpr float AUTO_IMAGE_MAX_HEIGHT_MM = 50.0f;
// Largest side, in pixels, of a raster the build makes itself (vector logo canvas, resampled
// image). A whole A4 page is 2381 x 3368 pixels at the logo's 288 per inch, so nothing that fits
// on the page is refused, while a hand-edited template cannot make one canvas exceed 64 MiB.
inline constexpr std::uint32_t MAX_BUILT_RASTER_SIDE = 4096;
// The page at print resolution, 300 pixels per inch: 210 x 297 mm.
inline constexpr std::uint32_t PRINTED_PAGE_WIDTH_PX = 2480;
inline constexpr std::uint32_t PRINTED_PAGE_HEIGHT_PX = 3508;

struct SizeMm {
  float width = 0;   // mm
  float height = 0;  // mm
};

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A picture's natural size in mm at 96 pixels per inch.
float naturalMm(std::uint32_t pixels);

// Truncates mm * 3.7795277 to whole pixels, bounded to 0..4294967295 (NaN gives 0).
std::uint32_t targetPixels(float mm);

// The pixel count an image element is resampled to along one axis: mm * 3.7795277 truncated,
// except that a value within 1/100 pixel of the decoded count keeps that count (float rounding
// must not shave a pixel off a picture already at 96 per inch), and at least 1 for a positive mm.
std::uint32_t imageTargetPixels(float mm, std::uint32_t decoded);

// The pixels an image element of `placed` mm, decoded at decodedWidth x decodedHeight, is drawn
// from: imageTargetPixels on each axis (96 per inch of the placed size).
PixelSize imageRasterSize(SizeMm placed, std::uint32_t decodedWidth, std::uint32_t decodedHeight);

// `wanted` limited to what the page shows at print resolution: at most 2480 pixels wide and 3508
// high (210 x 297 mm at 300 per inch). Only a picture larger than the page is limited; the caller
// keeps the placed size by its scale.
PixelSize withinPrintedPage(PixelSize wanted);

// An image element's placed size in mm from its natural size (w0, h0 > 0) and the optional
// width and height: width only keeps the aspect, height only likewise, neither shrinks the picture
// to the content width and 50 mm high but never enlarges it.
SizeMm imageElementSize(float w0, float h0, std::optional<double> width, std::optional<double> height,
                        float contentWidthMm);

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

// Watermark fill channel 0..1: c / 255 * opacity + (1 - opacity), toward white as opacity falls.
float lightenedChannel(std::uint8_t c, float opacity);

// The watermark's text matrix [a b c d e f]: rotation by `angleDeg` about the start point, which
// lies left of the page centre by half of 0.6 * fontSize per UTF-8 byte of the text.
struct TextMatrix {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};
TextMatrix watermarkTextMatrix(float angleDeg, std::size_t utf8Bytes, float fontSize);

// Error texts.
std::string zeroQrPictureMessage(float widthMm, float heightMm, std::uint32_t px, std::uint32_t py);
std::string invalidSvgDimensionsMessage(float width, float height);
std::string invalidLogoDimensionsMessage(float widthMm, float heightMm);
std::string invalidImageDimensionsMessage(float widthMm, float heightMm);
std::string oversizedLogoMessage(PixelSize raster);
std::string oversizedImageMessage(PixelSize target);

}  // namespace linewright::engine::pdf
