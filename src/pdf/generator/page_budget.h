#pragma once
// What building one page may cost, whatever its template holds and whatever its size. An A4 page
// (210 x 297 mm) shows 2480 x 3508 pixels at 300 pixels per inch, 3175 x 4490 at the QR codes'
// 384 per inch; the largest size, US Legal (215.9 x 355.6 mm), a fifth more. A page made in the
// editor (QR codes up to 500 px, texts up to 10 000 characters, images up to 10 MB) stays far
// inside every bound below on any paper; a hand-made file that does not is refused with a message
// naming the element that passed the bound, before the work that would pass it is done.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/result.h"
#include "src/payload/template_data.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {

// Pixels decoded from picture files (image elements, raster QR logos) for one page: the editor's
// largest picture, 8000 x 8000, and half as much again.
inline constexpr std::uint64_t PAGE_DECODED_PIXELS = 100'000'000;
// Pixels of the rasters drawn for one page (QR codes, resampled images, vector logos): four
// whole A4 pages (more than three Legal ones) at the QR codes' 384 per inch.
inline constexpr std::uint64_t PAGE_DRAWN_PIXELS = 64'000'000;
// SVG text of the vector logos drawn on one page (each is parsed and rasterised on its own), and
// their elements: the SVG renderer holds about five kilobytes per element, whatever its text. A
// real logo is a few hundred kilobytes in a few thousand elements; the tracer's output for a
// 1.3-megapixel logo of pure noise is 45 000 paths (in 23 MB, which only a page of it passes).
inline constexpr std::size_t PAGE_VECTOR_LOGO_BYTES = 16u << 20;
inline constexpr std::size_t PAGE_VECTOR_LOGO_ELEMENTS = 50'000;
// UTF-8 bytes of the page's texts and watermark together: four hundred texts of the editor's
// longest.
inline constexpr std::size_t PAGE_TEXT_BYTES = 4u << 20;

// The running totals of one page's build, kept with its document (PageBudget::of). Its messages
// say what the page would come to; the caller puts the element in front ("QR code 3 (\"…\"): ",
// "Image 2: ").
class PageBudget final : public PdfDocument::Extension {
 public:
  static PageBudget& of(PdfDocument& doc);

  // Each adds its amount to the page's total, or fails when the total would pass the bound (and
  // then adds nothing):
  // "the pictures decoded for this page would come to 101.1 million pixels, more than the 100
  // million a page may decode. Please use fewer or smaller pictures."
  Status chargeDecoded(std::uint64_t pixels);
  // "the pictures drawn for this page would come to 73.8 million pixels, more than the 64 million a
  // page may hold. Please use fewer or smaller QR codes and images."
  Status chargeDrawn(std::uint64_t pixels);
  // The logo's text and its elements (every "<" that opens a tag, counted without parsing):
  // "the vector logos of this page would come to 17.00 MB of SVG text, more than the 16.00 MB a
  // page may hold. Please use fewer or simpler vector logos.", or "... to 50001 SVG elements, more
  // than the 50000 a page may hold. ..."
  Status chargeVectorLogo(std::string_view svg);

  Status finish(PdfWriter&) override { return {}; }

 private:
  std::uint64_t m_decoded = 0;
  std::uint64_t m_drawn = 0;
  std::size_t m_vector = 0;
  std::size_t m_vectorElements = 0;
};

// The texts of `data` (text elements and watermark) against PAGE_TEXT_BYTES, before anything is
// drawn: "The texts of this page hold 64.00 MB, more than the 4.00 MB a page may hold. Please
// shorten the texts." (megabytes of 1048576 bytes, two decimals, as the logo messages count them).
Status checkPageTexts(const TemplateData& data);

}  // namespace linewright::engine::pdf
