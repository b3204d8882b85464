#include "src/pdf/writer/image_xobject.h"

#include <string>

#include "src/pdf/writer/content_stream.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {
namespace {

std::string imageDict(const Raster& r, const char* colourSpace) {
  return "/Type /XObject /Subtype /Image /Width " + std::to_string(r.width) + " /Height " +
         std::to_string(r.height) + " /ColorSpace /" + colourSpace + " /BitsPerComponent 8";
}

}  // namespace

Result<ObjectId> addImageXObject(PdfWriter& writer, const Raster& rgb, const Raster* softMask) {
  if (rgb.empty()) return fail("image has no pixels");
  if (rgb.channels != 3 || rgb.pixels.size() != std::size_t(rgb.width) * rgb.height * 3)
    return fail("image is not 8-bit RGB");
  std::string dict = imageDict(rgb, "DeviceRGB");
  if (softMask) {
    if (softMask->channels != 1 || softMask->width != rgb.width || softMask->height != rgb.height ||
        softMask->pixels.size() != std::size_t(rgb.width) * rgb.height)
      return fail("soft mask does not match the image");
    const ObjectId mask = writer.addStream(imageDict(*softMask, "DeviceGray"), softMask->pixels);
    dict += " /SMask " + std::to_string(mask) + " 0 R";
  }
  return writer.addStream(dict, rgb.pixels);
}

double placedWidthPt(std::uint32_t pixels, double dpi, double scale) {
  return double(pixels) / dpi * 72.0 * scale;
}

void drawImageXObject(PdfDocument& doc, ObjectId image, std::uint32_t pixelWidth, std::uint32_t pixelHeight,
                      const ImageTransform& t) {
  const std::string name = doc.xobjectResource(image);
  doc.content().raw("q\n" + pdfNumber(placedWidthPt(pixelWidth, t.dpi, t.scaleX)) + " 0 0 " +
                    pdfNumber(placedWidthPt(pixelHeight, t.dpi, t.scaleY)) + ' ' +
                    pdfNumber(ContentStream::toPoints(t.xMm)) + ' ' + pdfNumber(ContentStream::toPoints(t.yMm)) +
                    " cm\n/" + name + " Do\nQ");
}

Status placeRasterImage(PdfDocument& doc, const Raster& rgb, const Raster* softMask, const ImageTransform& t) {
  auto id = addImageXObject(doc.writer(), rgb, softMask);
  if (!id) return fail(id.error());
  drawImageXObject(doc, id.value(), rgb.width, rgb.height, t);
  return {};
}

}  // namespace linewright::engine::pdf
