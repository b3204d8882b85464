// What one page may cost to build: the budget's arithmetic and wording, the pages that pass it
// (refused with the element that passed it, before its work is done), pictures no larger than the
// page shows at print resolution, and picture streams held compressed, not at their raw size.

#include <gtest/gtest.h>

#include <vector>

#include "pdf_images/pdf_images_support.h"
#include "qr/qr_test_support.h"
#include "src/pdf/generator/page_budget.h"
#include "src/pdf/generator/picture_geometry.h"
#include "src/pdf/writer/stream_deflater.h"

namespace linewright::engine::pdf {
namespace {

TEST(PageBudget, TotalsEachKindAndRefusesTheChargeThatPassesItsBound) {
  PdfDocument doc("t", 210, 297, "Layer 1");
  PageBudget& budget = PageBudget::of(doc);
  EXPECT_EQ(&budget, &PageBudget::of(doc));
  EXPECT_TRUE(budget.chargeDrawn(PAGE_DRAWN_PIXELS - 100).ok());
  EXPECT_TRUE(budget.chargeDecoded(PAGE_DECODED_PIXELS).ok());  // each kind has its own total
  EXPECT_TRUE(budget.chargeVectorLogo(std::string(PAGE_VECTOR_LOGO_BYTES - 6, ' ') + "<svg/>").ok());
  const Status drawn = budget.chargeDrawn(1'600'000);
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error(),
            "the pictures drawn for this page would come to 65.6 million pixels, more than the 64 million a page may "
            "hold. Please use fewer or smaller QR codes and images.");
  EXPECT_TRUE(budget.chargeDrawn(100).ok());  // the refused charge added nothing
  EXPECT_FALSE(budget.chargeDrawn(1).ok());
  const Status decoded = budget.chargeDecoded(std::uint64_t(1) << 63);  // no overflow into a small total
  ASSERT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.error(),
            "the pictures decoded for this page would come to 9223372036954.8 million pixels, more than the 100 "
            "million a page may decode. Please use fewer or smaller pictures.");
  const Status vector = budget.chargeVectorLogo(" ");
  ASSERT_FALSE(vector.ok());
  EXPECT_EQ(vector.error(),
            "the vector logos of this page would come to 16.00 MB of SVG text, more than the 16.00 MB a page may "
            "hold. Please use fewer or simpler vector logos.");
}

// A logo's elements are counted from its text: every "<" that opens a tag, whatever is inside it.
TEST(PageBudget, VectorLogoElementsAreCountedAcrossThePage) {
  PdfDocument doc("t", 210, 297, "Layer 1");
  PageBudget& budget = PageBudget::of(doc);
  std::string svg = "<svg><!-- a comment --></svg>";  // one element: "<!" and "</" open none
  for (std::size_t i = 1; i < PAGE_VECTOR_LOGO_ELEMENTS; ++i) svg += "<p/>";
  EXPECT_TRUE(budget.chargeVectorLogo(svg).ok());
  const Status more = budget.chargeVectorLogo("<svg/>");
  ASSERT_FALSE(more.ok());
  EXPECT_EQ(more.error(),
            "the vector logos of this page would come to 50001 SVG elements, more than the 50000 a page may hold. "
            "Please use fewer or simpler vector logos.");
  EXPECT_TRUE(budget.chargeVectorLogo("no tags < here <1").ok());
}

TEST(PageBudget, TextsAreMeasuredTogetherWithTheWatermark) {
  TemplateData page = testing::emptyPage();
  page.text_elements.push_back(TextElement{std::string(PAGE_TEXT_BYTES - 10, 'a'), "Helvetica", 12, {}, {}});
  page.watermark = Watermark{std::string(10, 'w'), 40, {}, 0.5, 0};
  EXPECT_TRUE(checkPageTexts(page).ok());
  page.text_elements.push_back(TextElement{"b", "Helvetica", 12, {}, {}});
  const Status st = checkPageTexts(page);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(),
            "The texts of this page hold 4.00 MB, more than the 4.00 MB a page may hold. Please shorten the texts.");
}

QRCodeElement qrAt(std::uint32_t size, std::string data) {
  QRCodeElement e;
  e.options = testing::qrOptions(std::move(data), size, "M");
  return e;
}

// A build stops at the element that passes a bound, with that element's number, before drawing it.
TEST(PageBudget, BuildsThatPassABoundAreRefusedAtTheElementThatPassesIt) {
  {
    // Codes wider than the page are printed from 3508 x 3508 pixels: five fit, the sixth does not.
    TemplateData page = testing::emptyPage();
    for (int i = 0; i < 6; ++i) page.qr_codes.push_back(qrAt(1024, "code " + std::to_string(i)));
    EXPECT_EQ(testing::buildError(page),
              "QR code 6 (\"code 5\"): the pictures drawn for this page would come to 73.8 million pixels, more than "
              "the 64 million a page may hold. Please use fewer or smaller QR codes and images.");
  }
  {
    TemplateData page = testing::emptyPage();
    page.text_elements.push_back(TextElement{std::string(PAGE_TEXT_BYTES + 1, 'a'), "Helvetica", 12, {}, {}});
    EXPECT_EQ(testing::buildError(page),
              "The texts of this page hold 4.00 MB, more than the 4.00 MB a page may hold. Please shorten the texts.");
  }
  {
    // Refused by its length alone, before the SVG is read.
    TemplateData page = testing::emptyPage();
    QRCodeElement code = qrAt(200, "logo");
    code.options.logo_vectorized = true;
    code.options.logo_vector_data = std::string(PAGE_VECTOR_LOGO_BYTES + 1, ' ');
    page.qr_codes.push_back(code);
    EXPECT_EQ(testing::buildError(page),
              "QR code 1 (\"logo\"): the vector logos of this page would come to 16.00 MB of SVG text, more than the "
              "16.00 MB a page may hold. Please use fewer or simpler vector logos.");
  }
}

TEST(PictureGeometry, PicturesLargerThanThePageAreDrawnFromThePagesPixelsAtPrintResolution) {
  const struct {
    PixelSize wanted, drawn;
  } cases[] = {
      {{800, 600}, {800, 600}},
      {{2480, 3508}, {2480, 3508}},
      {{2481, 3509}, {2480, 3508}},
      {{4082, 4082}, {2480, 3508}},
      {{4000, 10}, {2480, 10}},
  };
  for (const auto& c : cases) {
    const PixelSize drawn = withinPrintedPage(c.wanted);
    EXPECT_EQ(drawn.width, c.drawn.width) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_EQ(drawn.height, c.drawn.height) << c.wanted.width << "x" << c.wanted.height;
  }
}

// A 3600 x 3600 picture placed 1000 mm square keeps its placed size in the file, drawn from the
// page's pixels at 300 per inch (A4: 2480 x 3508) rather than from all of its own; on other paper
// from that paper's pixels.
TEST(PictureGeometry, APictureLargerThanThePageIsEmbeddedAtThePagesSize) {
  const auto picture = makeBytes(testing::encodeQImage(testing::twoColourPicture(3600, 3600), "PNG"));
  const struct {
    PageSize size;
    int width, height;
  } cases[] = {{PageSize::A4, 2480, 3508}, {PageSize::Letter, 2550, 3300}, {PageSize::A5, 1748, 2480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(pageSizeName(c.size)));
    TemplateData page = testing::emptyPage();
    page.page_size = c.size;
    ImageElement e;
    e.image_data = picture;
    e.width = 1000;
    e.height = 1000;
    page.image_elements.push_back(e);
    const auto pdf = testing::buildChecked(page);
    std::string problems;
    const auto rows = testing::pdfImagesList(pdf, &problems);
    EXPECT_EQ(problems, "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].width, c.width);
    EXPECT_EQ(rows[0].height, c.height);
    const auto draws = testing::imageDraws(pdf);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].a, 1000 * testing::PT_PER_MM, 0.01);
    EXPECT_NEAR(draws[0].d, 1000 * testing::PT_PER_MM, 0.01);
  }
}

// A picture's stream is kept until the file is written, so it must hold its compressed bytes,
// not the room its raw pixels took.
TEST(PictureStreams, ACompressedStreamKeepsOnlyItsOwnSize) {
  StreamDeflater deflater(6);
  const std::vector<std::uint8_t> flat(48u << 20, 200);
  auto out = deflater.compress(flat);
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_LT(out->size(), 1u << 20);
  EXPECT_LT(out->capacity(), 2 * out->size() + 8192);
  // Incompressible bytes come out whole, and small streams still in one piece.
  std::vector<std::uint8_t> noise(3u << 20);
  std::uint32_t state = 1;
  for (auto& b : noise) b = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
  auto noisy = deflater.compress(noise);
  ASSERT_TRUE(noisy.ok());
  EXPECT_GT(noisy->size(), noise.size());
  EXPECT_LT(noisy->capacity(), noisy->size() + noisy->size() / 4 + 4096);
  auto tiny = deflater.compress(std::vector<std::uint8_t>(10, 1));
  ASSERT_TRUE(tiny.ok());
  EXPECT_GT(tiny->size(), 0u);
}

}  // namespace
}  // namespace linewright::engine::pdf
