#include "src/pdf/generator/qr_placement.h"

#include <cstring>

#include "src/image/image_decoder.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/generator/svg_document.h"
#include "src/pdf/writer/image_xobject.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine::pdf {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t PNG_HEADER_BYTES = 33;  // signature + IHDR chunk
constexpr std::uint8_t COLOUR_RGB = 2;
constexpr std::uint8_t COLOUR_RGBA = 6;

}  // namespace

Result<ColourAndAlpha> decodeQrPng(const std::vector<std::uint8_t>& png) {
  if (png.size() < PNG_HEADER_BYTES || std::memcmp(png.data(), PNG_SIGNATURE, 8) != 0 ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return fail("Failed to create PNG decoder: missing PNG signature or header");
  if (auto header = readImageSize(png.data(), png.size()); !header)
    return fail("Failed to create PNG decoder: " + header.error());
  const std::uint8_t colourType = png[25];

  auto decoded = decodeImage(png.data(), png.size(), 4);
  if (!decoded) return fail("Failed to decode PNG frame: " + decoded.error());
  if (colourType != COLOUR_RGB && colourType != COLOUR_RGBA) return fail("Unsupported PNG color type");

  const Raster& rgba = decoded.value();
  if (rgba.pixels.size() < std::size_t(rgba.width) * rgba.height * 4) {
    return fail(colourType == COLOUR_RGB ? "Failed to create RGB image from PNG data"
                                         : "Failed to create RGB image from converted data");
  }
  return splitAlpha(rgba);
}

Status placeVectorLogo(PdfDocument& doc, std::string_view svg, float qrXMm, float qrYMm, float sideMm, float ratio) {
  auto svgSize = inspectSvg(svg);
  if (!svgSize) return fail(svgSize.error());
  const SvgSize size = svgSize.value();
  if (!(size.width > 0.0f) || !(size.height > 0.0f)) return fail(invalidSvgDimensionsMessage(size.width, size.height));

  const float logoMm = ratio * sideMm;
  const PixelSize raster = vectorLogoRasterSize(ratio, sideMm, size.width, size.height);
  if (raster.width > MAX_BUILT_RASTER_SIDE || raster.height > MAX_BUILT_RASTER_SIDE)
    return fail(oversizedLogoMessage(raster));

  auto pixels = rasterizeSvg(svg, raster.width, raster.height);
  if (!pixels) return fail(pixels.error());
  const ColourAndAlpha split = splitPremultipliedAlpha(pixels.value());
  if (split.rgb.pixels.size() < std::size_t(raster.width) * raster.height * 3)
    return fail("Failed to create RGB image from rasterized SVG");

  const float u = static_cast<float>(raster.width) / LOGO_PX_PER_MM;
  const float t = static_cast<float>(raster.height) / LOGO_PX_PER_MM;
  if (!(u > 0.0f) || !(t > 0.0f)) return fail(invalidLogoDimensionsMessage(u, t));

  const LogoPlacement at = vectorLogoPlacement(qrXMm, qrYMm, sideMm, logoMm, u, t);
  return placeRasterImage(doc, split.rgb, split.alpha ? &*split.alpha : nullptr,
                          {at.xMm, at.yMm, at.scale, at.scale, LOGO_DPI});
}

Status placeQrCode(PdfDocument& doc, const QRCodeElement& element, float originXMm, float originYMm) {
  const QRCodeOptions& options = element.options;
  const bool vectorised = options.logo_vectorized.value_or(false);
  Result<std::vector<std::uint8_t>> png = [&] {
    if (!vectorised || !options.logo_data) return render_styled_qr(options);
    QRCodeOptions request = options;  // the vector logo replaces the raster one
    request.logo_data = nullptr;
    return render_styled_qr(request);
  }();
  if (!png) return fail(png.error());

  auto picture = decodeQrPng(png.value());
  if (!picture) return fail(picture.error());
  const Raster& rgb = picture.value().rgb;
  const float naturalW = naturalMm(rgb.width);
  const float naturalH = naturalMm(rgb.height);
  if (!(naturalW > 0.0f) || !(naturalH > 0.0f))
    return fail(zeroQrPictureMessage(naturalW, naturalH, rgb.width, rgb.height));

  const float side = static_cast<float>(options.size) / PX_PER_MM;
  const float x = originXMm + static_cast<float>(element.position.x);
  const float y = originYMm + static_cast<float>(element.position.y);
  const auto& alpha = picture.value().alpha;
  if (Status st = placeRasterImage(doc, rgb, alpha ? &*alpha : nullptr,
                                   {x, y, side / naturalW, side / naturalH, PICTURE_DPI});
      !st)
    return fail("Failed to place QR code image: " + st.error());

  if (vectorised && options.logo_vector_data) {
    return placeVectorLogo(doc, *options.logo_vector_data, x, y, side, options.logo_size_ratio.value_or(DEFAULT_LOGO_RATIO));
  }
  return {};
}

}  // namespace linewright::engine::pdf
