#include "src/pdf/generator/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/pdf/generator/page_geometry.h"

namespace linewright::engine::pdf {
namespace {

constexpr float WATERMARK_CENTRE_X_PT = 297.63824f;  // 105 mm at 2.83465
constexpr float WATERMARK_CENTRE_Y_PT = 420.9455f;   // 148.5 mm at 2.83465
constexpr float ESTIMATED_GLYPH_WIDTH = 0.6f;        // of the font size, per byte
constexpr float RADIANS_PER_DEGREE = 0.017453292f;

// Truncation toward zero into 0..4294967295, the way a saturating float-to-unsigned cast works.
std::uint32_t saturatingUnsigned(float value) {
  if (!(value > 0.0f)) return 0;  // negative, zero or NaN
  if (value >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace

float naturalMm(std::uint32_t pixels) { return static_cast<float>(pixels) / PX_PER_MM; }

std::uint32_t targetPixels(float mm) { return saturatingUnsigned(mm * PX_PER_MM); }

std::uint32_t imageTargetPixels(float mm, std::uint32_t decoded) {
  const float exact = mm * PX_PER_MM;
  if (std::fabs(exact - static_cast<float>(decoded)) < 0.01f) return decoded;
  const std::uint32_t truncated = saturatingUnsigned(exact);
  return truncated == 0 && mm > 0.0f ? 1u : truncated;
}

PixelSize imageRasterSize(SizeMm placed, std::uint32_t decodedWidth, std::uint32_t decodedHeight) {
  return {imageTargetPixels(placed.width, decodedWidth), imageTargetPixels(placed.height, decodedHeight)};
}

PixelSize withinPrintedPage(PixelSize wanted) {
  return {std::min(wanted.width, PRINTED_PAGE_WIDTH_PX), std::min(wanted.height, PRINTED_PAGE_HEIGHT_PX)};
}

SizeMm imageElementSize(float w0, float h0, std::optional<double> width, std::optional<double> height,
                        float contentWidthMm) {
  const float aspect = w0 / h0;
  if (width) {
    const float w = static_cast<float>(*width);
    return {w, height ? static_cast<float>(*height) : w / aspect};
  }
  if (height) {
    const float h = static_cast<float>(*height);
    return {aspect * h, h};
  }
  const float byWidth = contentWidthMm / w0;
  const float byHeight = AUTO_IMAGE_MAX_HEIGHT_MM / h0;
  float s = std::isnan(byWidth) ? byHeight : std::min(byWidth, byHeight);
  s = std::min(s, 1.0f);
  return {w0 * s, h0 * s};
}

PixelSize vectorLogoRasterSize(float ratio, float sideMm, float svgWidth, float svgHeight) {
  const float logoMm = ratio * sideMm;
  const std::uint32_t p = saturatingUnsigned(logoMm * 3.0f * PX_PER_MM);
  const float aspect = svgWidth / svgHeight;
  if (aspect >= 1.0f) return {p, saturatingUnsigned(static_cast<float>(p) / aspect)};
  return {saturatingUnsigned(aspect * static_cast<float>(p)), p};
}

LogoPlacement vectorLogoPlacement(float qrXMm, float qrYMm, float sideMm, float logoMm, float uMm, float tMm) {
  return {qrXMm + (sideMm - uMm) / 2.0f, qrYMm + (sideMm - tMm) / 2.0f, logoMm / std::max(uMm, tMm)};
}

float lightenedChannel(std::uint8_t c, float opacity) {
  return static_cast<float>(c) / 255.0f * opacity + (1.0f - opacity);
}

TextMatrix watermarkTextMatrix(float angleDeg, std::size_t utf8Bytes, float fontSize) {
  const float x0 = WATERMARK_CENTRE_X_PT - static_cast<float>(utf8Bytes) * fontSize * ESTIMATED_GLYPH_WIDTH * 0.5f;
  const float radians = angleDeg * RADIANS_PER_DEGREE;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  return {cs, sn, -sn, cs, x0, WATERMARK_CENTRE_Y_PT};
}

std::string zeroQrPictureMessage(float widthMm, float heightMm, std::uint32_t px, std::uint32_t py) {
  return "Decoded PNG has zero width/height: width=" + shortestFloatText(widthMm) +
         "mm, height=" + shortestFloatText(heightMm) + "mm (pixels: " + std::to_string(px) + "x" +
         std::to_string(py) + ")";
}

std::string invalidSvgDimensionsMessage(float width, float height) {
  return "Invalid SVG dimensions: width=" + shortestFloatText(width) + ", height=" + shortestFloatText(height);
}

std::string invalidLogoDimensionsMessage(float widthMm, float heightMm) {
  return "Invalid logo dimensions: width=" + shortestFloatText(widthMm) + "mm, height=" +
         shortestFloatText(heightMm) + "mm";
}

std::string invalidImageDimensionsMessage(float widthMm, float heightMm) {
  return "Image has invalid dimensions (width: " + shortestFloatText(widthMm) + "mm, height: " +
         shortestFloatText(heightMm) + "mm), cannot process";
}

std::string oversizedLogoMessage(PixelSize raster) {
  return "Vector logo raster (" + std::to_string(raster.width) + "x" + std::to_string(raster.height) +
         " pixels) is too large. Maximum allowed dimension is " + std::to_string(MAX_BUILT_RASTER_SIDE) +
         " pixels. Please use a smaller logo size ratio.";
}

std::string oversizedImageMessage(PixelSize target) {
  return "Image size (" + std::to_string(target.width) + "x" + std::to_string(target.height) +
         " pixels) is too large. Maximum allowed dimension is " + std::to_string(MAX_BUILT_RASTER_SIDE) +
         " pixels. Please use a smaller width or height.";
}

}  // namespace linewright::engine::pdf
