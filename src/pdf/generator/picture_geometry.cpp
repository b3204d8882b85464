/*
 * Turns placed millimetre sizes into pixel counts for the rasters the build makes, and words the
 * picture error messages. Every count passes through saturatingUnsigned, so negative, NaN or huge
 * products become 0 or the uint32 maximum. imagePrintPixels builds on imageTargetPixels: the count
 * at 96 per inch decides refusal, and the count at 300 per inch decides embedding. Vector logos
 * are rasterised at three times 96 per inch and centred in their QR square.
 */
#include "src/pdf/generator/picture_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/pdf/generator/page_geometry.h"

namespace linewright::engine::pdf {
namespace {

// Truncation toward zero into 0..4294967295, the way a saturating float-to-unsigned cast works.
std::uint32_t saturatingUnsigned(float value) {
  // Every comparison with NaN is false, so NaN lands here too.
  if (!(value > 0.0f)) return 0;  // negative, zero or NaN
  // As a float, 4294967295.0f rounds up to 2^32, so the cast below only sees values under 2^32.
  if (value >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint32_t targetPixels(float mm) { return saturatingUnsigned(mm * PX_PER_MM); }

std::uint32_t imageTargetPixels(float mm, std::uint32_t decoded) {
  const float exact = mm * PX_PER_MM;
  // Example: a 100-pixel picture placed at 26.458 mm gives 99.9999 pixels, which keeps 100 rather
  // than truncating to 99.
  if (std::fabs(exact - static_cast<float>(decoded)) < 0.01f) return decoded;
  const std::uint32_t truncated = saturatingUnsigned(exact);
  // Example: 0.1 mm gives 0.378, which truncates to 0 and becomes 1.
  return truncated == 0 && mm > 0.0f ? 1u : truncated;
}

std::uint32_t imagePrintPixels(float mm, std::uint32_t source) {
  if (!(mm > 0.0f)) return 0;
  // A size the page has always refused stays refused, with the same count in its message.
  const std::uint32_t atNinetySix = imageTargetPixels(mm, source);
  if (atNinetySix > MAX_BUILT_RASTER_SIDE) return atNinetySix;
  // A hair below the whole count is float noise, not a wish for one more pixel.
  const float wanted = std::ceil(mm / 25.4f * IMAGE_PRINT_PPI - 0.01f);
  const std::uint32_t sharp = std::max(1u, saturatingUnsigned(wanted));
  // The outer max keeps the result at 1 even for a 0-pixel source; a 400-pixel source placed at
  // 50.8 mm embeds 400.
  return std::max(1u, std::min({sharp, source, MAX_BUILT_RASTER_SIDE}));
}

PixelSize printedPagePixels(PageSize page) {
  const PageDimensions d = pageDimensions(page);
  // A4: 210 mm gives 2480.3, rounded to 2480; 297 mm gives 3507.9, rounded to 3508.
  const auto pixels = [](double mm) { return static_cast<std::uint32_t>(std::lround(mm / 25.4 * IMAGE_PRINT_PPI)); };
  return {pixels(d.width), pixels(d.height)};
}

PixelSize withinPrintedPage(PixelSize wanted, PageSize page) {
  const PixelSize limit = printedPagePixels(page);
  // Each side is limited on its own, so a picture wider than the page but not taller keeps its
  // height.
  return {std::min(wanted.width, limit.width), std::min(wanted.height, limit.height)};
}

PixelSize vectorLogoRasterSize(float ratio, float sideMm, float svgWidth, float svgHeight) {
  const float logoMm = ratio * sideMm;
  // Example: ratio 0.2 of a 30 mm square is 6 mm, and 6 x 3 x 3.7795 = 68.03 truncates to 68
  // pixels.
  const std::uint32_t p = saturatingUnsigned(logoMm * 3.0f * PX_PER_MM);
  const float aspect = svgWidth / svgHeight;
  // A landscape or square drawing gives the width p; 200 x 100 with p = 68 gives 68 x 34.
  if (aspect >= 1.0f) return {p, saturatingUnsigned(static_cast<float>(p) / aspect)};
  return {saturatingUnsigned(aspect * static_cast<float>(p)), p};
}

LogoPlacement vectorLogoPlacement(float qrXMm, float qrYMm, float sideMm, float logoMm, float uMm, float tMm) {
  // Centres a uMm x tMm box in the square. With side 30, u 6, t 3 and logo 6, the corner moves by
  // 12 and 13.5 and the scale is 1.
  return {qrXMm + (sideMm - uMm) / 2.0f, qrYMm + (sideMm - tMm) / 2.0f, logoMm / std::max(uMm, tMm)};
}

// Sizes are printed with shortestFloatText, so 257.5 reads "257.5", not "257.500000".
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
  // The stated maximum is MAX_BUILT_RASTER_SIDE, 4096.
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
