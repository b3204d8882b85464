// Numbers a PDF reader cannot take: generate_pdf either answers with a file that qpdf --check
// accepts, or fails with a message that names the element. It never answers with a broken file.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <limits>
#include <string>
#include <vector>

#include "src/commands/command_router.h"
#include "src/pdf/writer/pdf_writer.h"
#include "tests/support/outside_tools.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

// The same minimal template as the command tests; each case adds one key to it.
json linesTemplate() {
  return {{"line_spacing", 10}, {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}}};
}

// x and y default to a point on the page; cases move one number far out of range.
json text(double fontSize, double x = 10, double y = 10) {
  return {{"text", "Return address"}, {"font", "Helvetica"}, {"font_size", fontSize}, {"color", {0u, 0u, 0u}},
          {"position", {{"x", x}, {"y", y}}}};
}

json watermark(double fontSize, double angle) {
  return {{"text", "DRAFT"}, {"font_size", fontSize}, {"color", {200u, 0u, 0u}}, {"opacity", 0.3}, {"angle", angle}};
}

std::vector<std::uint8_t> smallPng() {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// Width is taken as json so a case can pass any value.
json image(json width, double x = 0) {
  return {{"image_data", json::binary(smallPng())}, {"width", width}, {"height", nullptr},
          {"position", {{"x", x}, {"y", 0}}}};
}

json qr(double x) {
  return {{"options",
           {{"data", "https://example.org"}, {"size", 120u}, {"foreground_color", {0u, 0u, 0u}},
            {"background_color", {255u, 255u, 255u}}, {"error_correction", "M"}, {"shape", "square"}}},
          {"position", {{"x", x}, {"y", 0}}}};
}

// error is compared as a prefix of the failure message. An empty string requires success; "*"
// accepts either outcome, provided a success is a file qpdf accepts.
struct BoundCase {
  const char* what;
  const char* key;  // the template key the element goes under
  json element;
  const char* error;  // the start of the expected message; "" when the page is drawable
};

// The payload reader refuses values no page can use, naming the field; what it lets through must
// still give a file a PDF reader takes.
TEST(PdfNumberBounds, EveryPageNumberIsOneAPdfReaderTakes) {
  const std::vector<BoundCase> cases = {
      {"font size 1e30", "text_elements", json::array({text(1e30)}),
       "invalid args `template` for command `generate_pdf`: text_elements[0].font_size: invalid value: floating point "
       "`1e+30`, expected a number above 0 up to 10000"},
      {"negative font size", "text_elements", json::array({text(-1e6)}),
       "invalid args `template` for command `generate_pdf`: text_elements[0].font_size: invalid value: "},
      {"font size beyond single precision", "text_elements", json::array({text(1e300)}),
       "invalid args `template` for command `generate_pdf`: text_elements[0].font_size: invalid value: "},
      {"text far off the page", "text_elements", json::array({text(12, 1e30, 10)}),
       "invalid args `template` for command `generate_pdf`: text_elements[0].position.x: invalid value: "},
      {"second text element", "text_elements", json::array({text(12), text(12, 10, -1e9)}),
       "invalid args `template` for command `generate_pdf`: text_elements[1].position.y: invalid value: "},
      {"a large but writable font size", "text_elements", json::array({text(900)}), ""},
      {"text a little off the page", "text_elements", json::array({text(12, -500, 3000)}), ""},
      {"watermark font size 1e30", "watermark", watermark(1e30, 45),
       "invalid args `template` for command `generate_pdf`: watermark.font_size: invalid value: "},
      {"watermark turned 1e30 degrees", "watermark", watermark(60, 1e30), ""},
      {"watermark turned -720 degrees", "watermark", watermark(60, -720), ""},
      {"image 1e30 mm wide", "image_elements", json::array({image(1e30)}), "*"},
      {"image far to the right", "image_elements", json::array({image(40, 1e30)}),
       "invalid args `template` for command `generate_pdf`: image_elements[0].position.x: invalid value: "},
      {"QR code far to the right", "qr_codes", json::array({qr(1e30)}),
       "invalid args `template` for command `generate_pdf`: qr_codes[0].position.x: invalid value: "},
      {"margin 1e30", "margins", json{{"top", 20}, {"bottom", 20}, {"left", 1e30}, {"right", 20}}, "*"},
  };
  for (const auto& c : cases) {
    json page = linesTemplate();
    // Each case starts from a fresh template holding only its own element, so cases cannot affect
    // each other.
    page[c.key] = c.element;
    const CommandResult r = engineRouter().invokeAndWait("generate_pdf", {{"template", page}});
    const std::string expected = c.error;
    if (r.ok()) {
      // Success always means a valid file.
      ASSERT_TRUE(r.value().is_binary()) << c.what;
      EXPECT_EQ(testing::qpdfProblems(r.value().get_binary()), "") << c.what;
      EXPECT_TRUE(expected.empty() || expected == "*") << c.what << " should have failed with: " << expected;
    } else {
      EXPECT_FALSE(expected.empty()) << c.what << " failed: " << r.error();
      // rfind from position 0 checks only the start of the message, leaving the value text after
      // 'invalid value: ' free.
      if (expected != "*") EXPECT_EQ(r.error().rfind(expected, 0), 0u) << c.what << ": " << r.error();
    }
  }
}

TEST(PdfNumberBounds, PageContentScan) {
  struct Case {
    const char* ops;
    const char* problem;
  };
  // pageNumberProblem gives an empty string for content it accepts, otherwise the offending number
  // and what it was used for. Digits in strings, including nested parentheses and escaped ones,
  // and in names are skipped. 32767 passes and 32767.5 fails, and leading zeros change nothing, as
  // 00032767 and 00032768 show. A number with no operator after it is reported as in a page
  // operator.
  const Case cases[] = {
      {"BT\n/F1 12 Tf\n56.6929 700 Td\n(Hello 99999999) Tj\nET", ""},  // digits inside a string are text
      {"BT /F1 1000000000000000019884624838656 Tf ET", "1000000000000000019884624838656 (in a font size)"},
      {"q 32767 0 0 -32767 0 0 cm Q", ""},
      {"q 32767.5 0 0 10 0 0 cm Q", "32767.5 (in a placement matrix)"},
      {"0.5 0.5 0.5 rg NaN w", "NaN (in a line width)"},
      {"BT <0041FFFF> Tj [(a) -120000 (b)] TJ ET", "-120000 (in glyph spacing)"},
      {"/Fancy99999999 gs (a \\) 99999999 (nested) ) Tj", ""},
      {"1 2 m 3 4 l S 40000", "40000 (in a page operator)"},
      // Short numbers are passed without being read; anything else still is.
      {"9999.99999 -9999 .5 -.25 5. 0 w", ""},
      {"00032767 w", ""},
      {"00032768 w", "00032768 (in a line width)"},
      {"1.2.3 w", "1.2.3 (in a line width)"},
      {"12-3 w", "12-3 (in a line width)"},
      {"- w", "- (in a line width)"},
      {". w", ". (in a line width)"},
      {"+-5 +12 w", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pdf::pageNumberProblem(c.ops), c.problem) << c.ops;
  // pdfNumber writes infinity as NaN, which the scan then flags, and cuts -12.50004 to -12.5.
  EXPECT_EQ(pdf::pdfNumber(std::numeric_limits<double>::infinity()), "NaN");
  EXPECT_EQ(pdf::pdfNumber(-12.50004), "-12.5");
  // A huge value comes out in exponent form and the scan still catches it, so the writer's own
  // output can be checked with it.
  EXPECT_EQ(pdf::pageNumberProblem(pdf::pdfNumber(-1e300) + " w"), "-1e+300 (in a line width)");
}

}  // namespace
}  // namespace linewright::engine
