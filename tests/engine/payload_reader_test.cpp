/*
 * These tests cover reading the generate_pdf template argument from JSON text, and the parser
 * underneath it. parseJsonText turns text into a value and records duplicate keys as paths. The
 * byte lists it finds become binary values, and a logo past its size limit is refused while it is
 * still being read. readTemplateArgument then checks types, ranges, lengths and duplicates. Each
 * error must be a single message that starts with the argument and command prefix and then names
 * the path of the field. Round trips through toJson check that both byte forms read back the same.
 */
#include <gtest/gtest.h>

#include "src/core/logo_limits.h"
#include "src/payload/json_text.h"
#include "src/payload/payload_reader.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

// The duplicate keys found while parsing are handed on, so repeated known fields can be refused. A
// parse error is returned unchanged.
Result<TemplateData> readTemplateText(const std::string& argsText) {
  auto parsed = parseJsonText(argsText);
  if (!parsed) return fail(parsed.error());
  return readTemplateArgument(ArgumentSource{parsed->value, &parsed->duplicateKeys}, "template", "generate_pdf");
}

// Only the two required members: line_spacing and all four margins.
const char* MINIMAL = R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20}}})";

TEST(PayloadReader, MinimalTemplateHasNoOffsetsElementsOrWatermark) {
  auto t = readTemplateText(MINIMAL);
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->line_spacing, 10);
  EXPECT_EQ(t->margins.left, 20);
  EXPECT_FALSE(t->line_start_offset);
  EXPECT_FALSE(t->line_end_offset);
  EXPECT_TRUE(t->qr_codes.empty());
  EXPECT_TRUE(t->text_elements.empty());
  EXPECT_TRUE(t->image_elements.empty());
  EXPECT_FALSE(t->watermark);
}

// Every optional record is filled at least once. line_start_offset is given as null and must read
// as absent, just as if it were left out.
TEST(PayloadReader, ReadsEveryRecord) {
  const std::string text = R"({"template":{
    "line_spacing":8.5,"margins":{"top":1,"bottom":2,"left":3,"right":4},
    "line_start_offset":null,"line_end_offset":2.5,
    "qr_codes":[{"options":{"data":"hi","size":200,"foreground_color":[0,0,0],"background_color":[255,255,255],
       "error_correction":"M","shape":"square",
       "foreground_gradient":{"start_color":[1,2,3],"end_color":[4,5,6],"direction":"diagonal"},
       "logo_data":[137,80],"logo_size_ratio":0.25,"transparency":50,"corner_style":"rounded",
       "logo_vectorized":true,"logo_vector_data":"<svg/>"},"position":{"x":5,"y":6}}],
    "text_elements":[{"text":"Hello","font":"Helvetica","font_size":12,"color":[10,20,30],"position":{"x":1.5,"y":2}}],
    "image_elements":[{"image_data":[1,2,3],"width":null,"height":30,"position":{"x":0,"y":0}}],
    "watermark":{"text":"DRAFT","font_size":48,"color":[200,0,0],"opacity":0.3,"angle":45}}})";
  auto t = readTemplateText(text);
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_FALSE(t->line_start_offset);
  EXPECT_EQ(*t->line_end_offset, 2.5);
  ASSERT_EQ(t->qr_codes.size(), 1u);
  const auto& o = t->qr_codes[0].options;
  // size is read as an unsigned whole number.
  EXPECT_EQ(o.size, 200u);
  ASSERT_TRUE(o.foreground_gradient);
  EXPECT_EQ(o.foreground_gradient->direction, GradientDirection::Diagonal);
  EXPECT_EQ(o.foreground_gradient->end_color, (Rgb{4, 5, 6}));
  ASSERT_TRUE(o.logo_data);
  // logo_data given as a list of numbers arrives as a vector of bytes.
  EXPECT_EQ(*o.logo_data, (std::vector<std::uint8_t>{137, 80}));
  EXPECT_FLOAT_EQ(*o.logo_size_ratio, 0.25f);
  EXPECT_EQ(*o.transparency, 50);
  EXPECT_EQ(*o.corner_style, "rounded");
  EXPECT_TRUE(*o.logo_vectorized);
  EXPECT_EQ(t->qr_codes[0].position.y, 6);
  EXPECT_EQ(t->text_elements.at(0).color, (Rgb{10, 20, 30}));
  // width was null, so it is absent, while height is present.
  EXPECT_FALSE(t->image_elements.at(0).width);
  EXPECT_EQ(*t->image_elements.at(0).height, 30);
  ASSERT_TRUE(t->watermark);
  EXPECT_EQ(t->watermark->angle, 45);
}

struct ErrorCase {
  const char* name;
  const char* args;
  const char* expected;  // the whole message
};

class PayloadReaderErrors : public ::testing::TestWithParam<ErrorCase> {};

// The whole message is compared, so both the field path and the wording are fixed.
TEST_P(PayloadReaderErrors, NamesKeyCommandAndDetail) {
  auto t = readTemplateText(GetParam().args);
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), GetParam().expected);
}

// String-literal concatenation splices the margins member into a template text.
#define M R"("margins":{"top":20,"bottom":20,"left":20,"right":20})"
// This builds a template with one QR code whose options already hold every required member. extra
// is placed right after shape, inside options. For example, Q(R"(,"transparency":256)") adds
// transparency to the options.
#define Q(extra) R"({"template":{"line_spacing":10,)" M R"(,"qr_codes":[{"position":{"x":0,"y":0},"options":{"data":"d","size":10,"foreground_color":[0,0,0],"background_color":[255,255,255],"error_correction":"M","shape":"square")" extra "}}]}}"

// size accepts 0 to 4294967295, and 200.0 is refused as floating point even though it is a whole
// value. A null list is refused rather than read as empty. A duplicate in the second element is
// reported at [1]. The long value is 74 bytes (ESC, "[2J" and 70 digits). It is shown escaped and
// cut after 60 of them, and the total byte count is added. 1e300 is printed back as 1e+300.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadReaderErrors,
    ::testing::Values(
        ErrorCase{"missing_template", R"({})",
                  "invalid args `template` for command `generate_pdf`: command generate_pdf missing required key template"},
        ErrorCase{"missing_left", R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"right":20}}})",
                  "invalid args `template` for command `generate_pdf`: margins: missing field `left`"},
        ErrorCase{"spacing_as_text", R"({"template":{"line_spacing":"10",)" M "}}",
                  "invalid args `template` for command `generate_pdf`: line_spacing: invalid type: string \"10\", expected a number"},
        ErrorCase{"colour_of_four", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":12,"color":[0,0,0,0],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[0].color: invalid length 4, expected an array of 3 integers 0-255"},
        ErrorCase{"colour_256", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":12,"color":[0,256,0],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[0].color[1]: invalid value: integer `256`, expected a whole number from 0 to 255"},
        ErrorCase{"colour_fraction", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":12,"color":[0,0.5,0],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[0].color[1]: invalid type: floating point `0.5`, expected a whole number from 0 to 255"},
        ErrorCase{"duplicate_colour", Q(R"(,"foreground_color":[0,0,0])"),
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options: duplicate field `foreground_color`"},
        ErrorCase{"size_negative", R"({"template":{"line_spacing":10,)" M R"(,"qr_codes":[{"position":{"x":0,"y":0},"options":{"data":"d","size":-1,"foreground_color":[0,0,0],"background_color":[255,255,255],"error_correction":"M","shape":"square"}}]}})",
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options.size: invalid value: integer `-1`, expected a whole number from 0 to 4294967295"},
        ErrorCase{"size_too_large", R"({"template":{"line_spacing":10,)" M R"(,"qr_codes":[{"position":{"x":0,"y":0},"options":{"data":"d","size":4294967296,"foreground_color":[0,0,0],"background_color":[255,255,255],"error_correction":"M","shape":"square"}}]}})",
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options.size: invalid value: integer `4294967296`, expected a whole number from 0 to 4294967295"},
        ErrorCase{"size_float", R"({"template":{"line_spacing":10,)" M R"(,"qr_codes":[{"position":{"x":0,"y":0},"options":{"data":"d","size":200.0,"foreground_color":[0,0,0],"background_color":[255,255,255],"error_correction":"M","shape":"square"}}]}})",
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options.size: invalid type: floating point `200.0`, expected a whole number from 0 to 4294967295"},
        ErrorCase{"transparency_256", Q(R"(,"transparency":256)"),
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options.transparency: invalid value: integer `256`, expected a whole number from 0 to 255"},
        ErrorCase{"direction_capital", Q(R"(,"foreground_gradient":{"start_color":[0,0,0],"end_color":[0,0,0],"direction":"Horizontal"})"),
                  "invalid args `template` for command `generate_pdf`: qr_codes[0].options.foreground_gradient.direction: unknown variant \"Horizontal\", expected one of `horizontal`, `vertical`, `diagonal`"},
        ErrorCase{"null_list", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":null}})",
                  "invalid args `template` for command `generate_pdf`: text_elements: invalid type: null, expected a sequence"},
        ErrorCase{"duplicate_margin", R"({"template":{"line_spacing":10,"margins":{"top":20,"top":30,"bottom":20,"left":20,"right":20}}})",
                  "invalid args `template` for command `generate_pdf`: margins: duplicate field `top`"},
        ErrorCase{"duplicate_in_second_element", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":12,"color":[0,0,0],"position":{"x":0,"y":0}},{"text":"a","text":"b","font":"Helvetica","font_size":12,"color":[0,0,0],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[1]: duplicate field `text`"},
        ErrorCase{"template_not_object", R"({"template":[1]})",
                  "invalid args `template` for command `generate_pdf`: invalid type: sequence, expected struct TemplateData"},
        ErrorCase{"byte_out_of_range", R"({"template":{"line_spacing":10,)" M R"(,"image_elements":[{"image_data":[1,300],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: image_elements[0].image_data[1]: invalid value: integer `300`, expected a whole number from 0 to 255"},
        // Every number is held to the range a page can use.
        ErrorCase{"opacity_7", R"({"template":{"line_spacing":10,)" M R"(,"watermark":{"text":"W","font_size":40,"color":[0,0,0],"opacity":7,"angle":0}}})",
                  "invalid args `template` for command `generate_pdf`: watermark.opacity: invalid value: integer `7`, expected a number from 0 to 1"},
        ErrorCase{"opacity_negative", R"({"template":{"line_spacing":10,)" M R"(,"watermark":{"text":"W","font_size":40,"color":[0,0,0],"opacity":-0.5,"angle":0}}})",
                  "invalid args `template` for command `generate_pdf`: watermark.opacity: invalid value: floating point `-0.5`, expected a number from 0 to 1"},
        ErrorCase{"side_margins_wider_than_the_page", R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":120,"right":100}}})",
                  "invalid args `template` for command `generate_pdf`: margins: left (120 mm) and right (100 mm) together exceed the page width (210 mm)"},
        ErrorCase{"top_margins_higher_than_the_page", R"({"template":{"line_spacing":10,"margins":{"top":150,"bottom":150,"left":20,"right":20}}})",
                  "invalid args `template` for command `generate_pdf`: margins: top (150 mm) and bottom (150 mm) together exceed the page height (297 mm)"},
        ErrorCase{"margin_negative", R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":-1,"right":20}}})",
                  "invalid args `template` for command `generate_pdf`: margins.left: invalid value: integer `-1`, expected a number from 0 to 210"},
        ErrorCase{"offset_negative", R"({"template":{"line_spacing":10,)" M R"(,"line_start_offset":-5}})",
                  "invalid args `template` for command `generate_pdf`: line_start_offset: invalid value: integer `-5`, expected a number from 0 to 10000"},
        ErrorCase{"font_size_0", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":0,"color":[0,0,0],"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[0].font_size: invalid value: integer `0`, expected a number above 0 up to 10000"},
        ErrorCase{"position_far_away", R"({"template":{"line_spacing":10,)" M R"(,"text_elements":[{"text":"a","font":"Helvetica","font_size":9,"color":[0,0,0],"position":{"x":1e300,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: text_elements[0].position.x: invalid value: floating point `1e+300`, expected a number from -10000 to 10000"},
        ErrorCase{"picture_width_negative", R"({"template":{"line_spacing":10,)" M R"(,"image_elements":[{"image_data":[1],"width":-3,"position":{"x":0,"y":0}}]}})",
                  "invalid args `template` for command `generate_pdf`: image_elements[0].width: invalid value: integer `-3`, expected a number from 0 to 100000"},
        ErrorCase{"long_string_value_is_cut", R"({"template":{"line_spacing":"\u001b[2J)" "0123456789012345678901234567890123456789012345678901234567890123456789" R"(",)" M "}}",
                  "invalid args `template` for command `generate_pdf`: line_spacing: invalid type: string \"\\u001B[2J01234567890123456789012345678901234567890123456789012345\"\xe2\x80\xa6 (74 bytes), expected a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Repeats of a key the reader does not know are not refused; only duplicated known fields are
// refused.
TEST(PayloadReader, RepeatedUnknownKeysAreIgnoredLikeAnyUnknownKey) {
  auto t = readTemplateText(R"({"template":{"line_spacing":10,"note":1,"note":2,)" M "}}");
  EXPECT_TRUE(t.ok()) << t.error();
}

// null for any of these optional QR options must read as absent, not fail.
TEST(PayloadReader, NullOptionalsAreNone) {
  auto t = readTemplateText(Q(R"(,"foreground_gradient":null,"logo_data":null,"logo_size_ratio":null,"transparency":null,"corner_style":null)"));
  ASSERT_TRUE(t.ok()) << t.error();
  const auto& o = t->qr_codes.at(0).options;
  EXPECT_FALSE(o.foreground_gradient);
  EXPECT_FALSE(o.logo_data);
  EXPECT_FALSE(o.transparency);
}

// The bytes must read back the same whether toJson writes them as binary or as a number list.
TEST(PayloadReader, BinaryBytesInProcessMatchArrayBytes) {
  TemplateData original;
  original.line_spacing = 7;
  original.margins = {1, 2, 3, 4};
  ImageElement img;
  img.image_data = makeBytes({0, 127, 255});
  img.width = 12;
  original.image_elements.push_back(img);
  for (auto form : {BytesForm::Binary, BytesForm::Array}) {
    const json args = {{"template", toJson(original, form)}};
    auto back = readTemplateArgument(ArgumentSource{args}, "template", "generate_pdf");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back->image_elements.at(0).image_data, (std::vector<std::uint8_t>{0, 127, 255}));
    EXPECT_EQ(*back->image_elements.at(0).width, 12);
  }
}

// Each duplicate is recorded once, as a path that uses array indices. /a/0/x is not a duplicate,
// because it sits in a different element from /a/1/x.
TEST(JsonText, RecordsDuplicatePathsInsideArraysAndNestedObjects) {
  auto p = parseJsonText(R"({"a":[{"x":1},{"x":1,"x":2,"y":{"z":1,"z":2}}],"b":1,"b":2})");
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p->duplicateKeys, (std::set<std::string>{"/a/1/x", "/a/1/y/z", "/b"}));
}

TEST(JsonText, MalformedTextIsAClearError) {
  auto p = parseJsonText("{\"a\":");
  ASSERT_FALSE(p.ok());
  // rfind starting at position 0 returning 0 checks that the message starts with the prefix.
  EXPECT_EQ(p.error().rfind("invalid JSON: ", 0), 0u) << p.error();
}

// Byte lists arrive as bytes (a byte each, not a JSON value each), and a logo is refused once it is
// past its 5 MB, as it is read, naming where it is; the reader still gives every byte and refusal.
TEST(JsonText, ByteListsArriveAsBytesAndLogosPastTheirLimitAreRefusedWhileRead) {
  // Byte lists under image_data and under a top-level logoData are both turned into binary values.
  auto images = parseJsonText(R"({"template":{"image_elements":[{"image_data":[1,2,255]}]},"logoData":[9]})");
  ASSERT_TRUE(images.ok()) << images.error();
  EXPECT_EQ(images->value["template"]["image_elements"][0]["image_data"], json::binary({1, 2, 255}));
  EXPECT_EQ(images->value["logoData"], json::binary({9}));

  // This is a list of exactly MAX_LOGO_BYTES sevens. For 2 bytes the string is 5 characters:
  // ",,,,," becomes ",7,7," and then "[7,7]".
  std::string atLimit(2 * MAX_LOGO_BYTES + 1, ',');
  for (std::size_t i = 1; i < atLimit.size(); i += 2) atLimit[i] = '7';
  atLimit.front() = '[';
  atLimit.back() = ']';
  auto fits = parseJsonText(R"({"options":{"logo_data":)" + atLimit + "}}");
  ASSERT_TRUE(fits.ok()) << fits.error();
  EXPECT_EQ(fits->value["options"]["logo_data"].get_binary().size(), MAX_LOGO_BYTES);

  // The closing bracket is swapped for ",7]", one byte past the limit.
  const std::string past = atLimit.substr(0, atLimit.size() - 1) + ",7]";
  // The refusal names the path in dotted form with the element index. Rounded to two decimals, one
  // byte over still prints as the same 5.00 MB as the limit.
  auto refused = parseJsonText(R"({"template":{"qr_codes":[{},{"options":{"logo_data":)" + past + "}}]}}");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "template.qr_codes[1].options.logo_data: Logo data size (5.00 MB) exceeds maximum allowed size (5.00 MB). "
            "Please use a smaller image.");
  // A top-level logoData is held to the same limit, and the path prefix of its message is just
  // logoData.
  auto vectorise = parseJsonText(R"({"logoData":)" + past + "}");
  ASSERT_FALSE(vectorise.ok());
  EXPECT_EQ(vectorise.error().rfind("logoData: Logo data size (5.00 MB)", 0), 0u) << vectorise.error();
}

TEST(JsonText, WireFormTurnsBinaryIntoNumbersWithoutSpaces) {
  const json v = json::binary({1, 2, 250});
  // The wire form must write binary as a plain number array, and dump() adds no spaces.
  EXPECT_EQ(toWireJson(v).dump(), "[1,2,250]");
}

}  // namespace
}  // namespace linewright::engine
