#include <algorithm>
#include <limits>
#include <optional>

#include "src/image/alpha_channel.h"
#include "src/image/image_decoder.h"
#include "src/image/lanczos.h"
#include "src/image/decoding_limit.h"
#include "src/image/picture_formats.h"
#include "src/image/reduced_decoding.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/page_budget.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/writer/image_xobject.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {
namespace {

bool hasTransparency(const Raster& rgba) {
  if (rgba.channels != 4) return false;
  for (std::size_t i = 3; i < rgba.pixels.size(); i += 4)
    if (rgba.pixels[i] != 255) return true;
  return false;
}

// The picture at the target size, colour and soft mask apart. See-through pictures are filtered
// with premultiplied colour, so the hidden colour of transparent pixels cannot bleed into edges.
ColourAndAlpha resampled(Raster picture, PixelSize target) {
  const bool sameSize = target.width == picture.width && target.height == picture.height;
  if (!hasTransparency(picture)) {
    ColourAndAlpha opaque;
    if (picture.channels == 3) {
      opaque.rgb = std::move(picture);  // a large picture is not copied only to be filtered away
    } else {
      opaque = splitAlpha(picture);
      opaque.alpha.reset();
    }
    if (!sameSize) opaque.rgb = resizeLanczos3(opaque.rgb, target.width, target.height);
    return opaque;
  }
  if (sameSize) return splitAlpha(picture);
  premultiplyAlpha(picture);
  return splitPremultipliedAlpha(resizeLanczos3(picture, target.width, target.height));
}

}  // namespace

Status placeImage(PdfDocument& doc, const ImageElement& element, float originXMm, float originYMm,
                  float contentWidthMm, PageSize page) {
  const Bytes& data = element.image_data;
  if (!data) return fail("Failed to create image reader: no image data");
  if (data->size() > std::size_t(std::numeric_limits<int>::max()))
    return fail("Failed to create image reader: image data too large");
  if (Status format = checkImageElementFormat(data->data(), data->size()); !format)
    return fail("Failed to decode image: " + format.error());

  // The header gives the natural size, and with it the target, before any pixel is decoded; a
  // format that does not announce its size is decoded whole first.
  std::optional<Raster> decoded;
  ImageSize pixels;
  if (auto header = readImageSize(data->data(), data->size())) {
    pixels = header.value();
  } else {
    auto whole = decodeImageReduced(data->data(), data->size(), 0, 0);
    if (!whole) return fail("Failed to decode image: " + whole.error());
    decoded = std::move(whole).value();
    pixels = {decoded->width, decoded->height};
  }

  const float w0 = naturalMm(pixels.width);
  const float h0 = naturalMm(pixels.height);
  if (w0 == 0.0f || h0 == 0.0f) return fail(invalidImageDimensionsMessage(w0, h0));

  const SizeMm size = imageElementSize(w0, h0, element.width, element.height, contentWidthMm);
  // A picture with no area would be an image object of zero pixels, which no PDF reader accepts;
  // it would not show anyway.
  if (!(size.width > 0.0f) || !(size.height > 0.0f)) return {};
  // The scale below keeps the placed size exact whatever whole pixel counts are chosen.
  const PixelSize wanted{imagePrintPixels(size.width, pixels.width), imagePrintPixels(size.height, pixels.height)};
  if (wanted.width > MAX_BUILT_RASTER_SIDE || wanted.height > MAX_BUILT_RASTER_SIDE)
    return fail(oversizedImageMessage(wanted));
  const PixelSize target = withinPrintedPage(wanted, page);
  PageBudget& budget = PageBudget::of(doc);
  if (Status st = budget.chargeDrawn(std::uint64_t(target.width) * target.height); !st) return st;

  if (decoded) {
    if (Status st = budget.chargeDecoded(std::uint64_t(decoded->width) * decoded->height); !st) return st;
  } else {
    // A picture too large to decode at all is named as such before the page's sum is.
    const ImageSize whole = reducedDecodingSize(data->data(), data->size(), pixels, target.width, target.height);
    if (auto problem = tooLargeToDecode(whole.width, whole.height)) return fail("Failed to decode image: " + *problem);
    if (Status st = budget.chargeDecoded(std::uint64_t(whole.width) * whole.height); !st) return st;
    auto picture = decodeImageReduced(data->data(), data->size(), target.width, target.height);
    if (!picture) return fail("Failed to decode image: " + picture.error());
    decoded = std::move(picture).value();
  }

  const ColourAndAlpha picture = resampled(std::move(*decoded), target);
  const float scaleX = size.width / (static_cast<float>(target.width) / PX_PER_MM);
  const float scaleY = size.height / (static_cast<float>(target.height) / PX_PER_MM);
  const float x = originXMm + static_cast<float>(element.position.x);
  const float y = originYMm + static_cast<float>(element.position.y);
  if (Status st = placeRasterImage(doc, picture.rgb, picture.alpha ? &*picture.alpha : nullptr,
                                   {x, y, scaleX, scaleY, PICTURE_DPI});
      !st)
    return fail("Failed to place image: " + st.error());
  return {};
}

}  // namespace linewright::engine::pdf
