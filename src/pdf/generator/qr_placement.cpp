#include "src/pdf/generator/qr_placement.h"

#include "src/image/alpha_channel.h"
#include "src/image/image_decoder.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/page_budget.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/generator/svg_document.h"
#include "src/pdf/writer/image_xobject.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine::pdf {

Status placeVectorLogo(PdfDocument& doc, std::string_view svg, float qrXMm, float qrYMm, float sideMm, float ratio,
                       const std::string& label) {
  const auto labelled = [&label](const Status& st) { return fail(label.empty() ? st.error() : label + ": " + st.error()); };
  // Reading an SVG costs many times its text; the page's budget is asked before it is read.
  PageBudget& budget = PageBudget::of(doc);
  if (Status st = budget.chargeVectorLogo(svg); !st) return labelled(st);
  auto svgSize = inspectSvg(svg);
  if (!svgSize) return fail(svgSize.error());
  const SvgSize size = svgSize.value();
  if (!(size.width > 0.0f) || !(size.height > 0.0f)) return fail(invalidSvgDimensionsMessage(size.width, size.height));

  const float logoMm = ratio * sideMm;
  const PixelSize raster = vectorLogoRasterSize(ratio, sideMm, size.width, size.height);
  if (raster.width > MAX_BUILT_RASTER_SIDE || raster.height > MAX_BUILT_RASTER_SIDE)
    return fail(oversizedLogoMessage(raster));
  if (Status st = budget.chargeDrawn(std::uint64_t(raster.width) * raster.height); !st) return labelled(st);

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

Status placeQrCode(PdfDocument& doc, const QRCodeElement& element, std::size_t number, float originXMm,
                   float originYMm) {
  const QRCodeOptions& options = element.options;
  const bool vectorised = options.logo_vectorized.value_or(false);
  // Printed from a raster of at least 300 pixels per inch at the code's placed size: the same
  // module grid, colours and logo as the preview, in pixels fine enough for a sharp print.
  const std::uint32_t printSide = printRasterSide(options.size);
  PageBudget& budget = PageBudget::of(doc);
  if (Status st = budget.chargeDrawn(std::uint64_t(printSide) * printSide); !st) {
    return fail(qrCodeLabel(number, options.data) + ": " + st.error());
  }
  // A raster logo is decoded again for every code that shows it.
  if (!vectorised && options.logo_data && !options.logo_data->empty()) {
    if (auto logo = readImageSize(options.logo_data->data(), options.logo_data->size())) {
      // A logo the preview refuses is named as such before the page's sum is.
      if (logo->width > MAX_LOGO_DIMENSION || logo->height > MAX_LOGO_DIMENSION)
        return fail(qrCodeLabel(number, options.data) + ": " + logoDimensionsMessage(logo->width, logo->height));
      if (Status st = budget.chargeDecoded(std::uint64_t(logo->width) * logo->height); !st) {
        return fail(qrCodeLabel(number, options.data) + ": " + st.error());
      }
    }
  }
  Result<Raster> picture = [&]() -> Result<Raster> {
    if (vectorised && options.logo_data) {
      QRCodeOptions request = options;  // the vector logo replaces the raster one
      request.logo_data = nullptr;
      return render_styled_qr_raster(request, printSide);
    }
    if (!options.logo_data || options.logo_data->empty()) return render_styled_qr_raster(options, printSide);
    // A logo the preview could not draw ends the build, as generate_qr_code refuses it, rather
    // than printing the code without it.
    auto logo = decodeQrLogo(options.logo_data);
    if (!logo) return fail(qrCodeLabel(number, options.data) + ": " + logo.error());
    return render_styled_qr_raster_with_logo(options, printSide, logo.value());
  }();
  if (!picture) return fail(picture.error());

  // Only the colour is printed: a see-through background comes out in its own colour, so the
  // ruled lines never run through the code's modules or quiet zone and the code reads on paper.
  ColourAndAlpha split;
  if (picture->channels == 4) split = splitAlpha(picture.value());
  else split.rgb = std::move(picture).value();
  const Raster& rgb = split.rgb;
  const float naturalW = naturalMm(rgb.width);
  const float naturalH = naturalMm(rgb.height);
  if (!(naturalW > 0.0f) || !(naturalH > 0.0f))
    return fail(zeroQrPictureMessage(naturalW, naturalH, rgb.width, rgb.height));

  const float side = static_cast<float>(options.size) / PX_PER_MM;
  const float x = originXMm + static_cast<float>(element.position.x);
  const float y = originYMm + static_cast<float>(element.position.y);
  if (Status st = placeRasterImage(doc, rgb, nullptr, {x, y, side / naturalW, side / naturalH, PICTURE_DPI});
      !st)
    return fail("Failed to place QR code image: " + st.error());

  if (vectorised && options.logo_vector_data) {
    return placeVectorLogo(doc, *options.logo_vector_data, x, y, side, options.logo_size_ratio.value_or(DEFAULT_LOGO_RATIO),
                           qrCodeLabel(number, options.data));
  }
  return {};
}

}  // namespace linewright::engine::pdf
