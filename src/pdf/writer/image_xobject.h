#pragma once
// 8-bit RGB image XObjects with an optional DeviceGray soft mask, and drawing them on the page.

#include <cstdint>

#include "src/core/result.h"
#include "src/image/raster.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

class PdfDocument;

// Where and how large a picture is drawn: the lower-left corner in page millimetres, scale
// factors multiplying the natural size, and the nominal density (pixels per inch) that gives
// the natural size. No rotation.
struct ImageTransform {
  double xMm = 0;
  double yMm = 0;
  double scaleX = 1;
  double scaleY = 1;
  double dpi = 96;
};

// Writes `rgb` (3 channels) as an image XObject, with `softMask` (1 channel, same size) as its
// /SMask when given. Returns the image's object number; failure: a one-line reason (empty
// picture, wrong channel count, mask of another size).
Result<ObjectId> addImageXObject(PdfWriter& writer, const Raster& rgb, const Raster* softMask = nullptr);

// The page-space size of a picture in points: pixels / dpi * 72 * scale, per axis.
double placedWidthPt(std::uint32_t pixels, double dpi, double scale);

// Draws an XObject written by addImageXObject of `pixelWidth` x `pixelHeight` pixels:
// "q w 0 0 h x y cm /ImN Do Q" in the page's content.
void drawImageXObject(PdfDocument& doc, ObjectId image, std::uint32_t pixelWidth, std::uint32_t pixelHeight,
                      const ImageTransform& transform);

// addImageXObject then drawImageXObject. Failure: addImageXObject's reason.
Status placeRasterImage(PdfDocument& doc, const Raster& rgb, const Raster* softMask, const ImageTransform& transform);

}  // namespace linewright::engine::pdf
