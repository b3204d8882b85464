// The document model's defaults, ids and conversion into the engine payload.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "document/payload_conversion.h"
#include "document/qr_options.h"
#include "document/template_document.h"

using namespace linewright::document;
namespace engine = linewright::engine;

namespace {
// Wraps literal bytes in the shared Bytes type that image and logo data use.
Bytes bytesOf(std::initializer_list<std::uint8_t> b) { return engine::makeBytes(std::vector<std::uint8_t>(b)); }

QRCodeElement qrWith(const std::string& data) {
  QRCodeElement q;
  q.id = generateElementId();
  q.options.data = data;
  q.position = {5, 6};
  return q;
}
}  // namespace

TEST(Model, DefaultsAndIds) {
  const auto s = initialTemplate();
  EXPECT_EQ(s.lineSpacing, 10);
  EXPECT_EQ(s.margins.top, 20);
  EXPECT_EQ(s.margins.right, 20);
  EXPECT_EQ(s.lineStartOffset.value_or(-1), 0);
  const auto qr = initialQROptions();
  EXPECT_EQ(qr.size, 200);
  EXPECT_EQ(qr.errorCorrection, QrLevel::M);
  EXPECT_EQ(qr.colorMode, ColorMode::Solid);
  EXPECT_EQ(qr.transparency.value_or(-1), 100);
  EXPECT_EQ(qr.cornerStyle, CornerStyle::Square);
  EXPECT_FALSE(qr.gradient || qr.logoData);

  // Each id is a prefix, 13 digits and 9 lower-case base-36 characters; the indexed QR form puts
  // its index (here 7) between the digits and the random part.
  const std::regex element("element-[0-9]{13}-[0-9a-z]{9}");
  const std::regex text("text-[0-9]{13}-[0-9a-z]{9}");
  const std::regex indexed("qr-[0-9]{13}-7-[0-9a-z]{9}");
  EXPECT_TRUE(std::regex_match(generateElementId(), element));
  EXPECT_TRUE(std::regex_match(generatePrefixedId("text"), text));
  EXPECT_TRUE(std::regex_match(generateIndexedQRId(7), indexed));
  std::set<std::string> ids;
  // A thousand ids made one right after another must all differ.
  for (int i = 0; i < 1000; ++i) ids.insert(generateElementId());
  EXPECT_EQ(ids.size(), 1000u);
}

// A new document converts to the defaults with no elements and no watermark.
TEST(Conversion, NewDocument) {
  const auto data = convertTemplateToBackend(buildTemplatePayload(initialDocument()));
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(data->line_spacing, 10);
  EXPECT_EQ(data->margins.left, 20);
  EXPECT_EQ(data->line_start_offset.value_or(-1), 0);
  EXPECT_EQ(data->line_end_offset.value_or(-1), 0);
  EXPECT_TRUE(data->qr_codes.empty() && data->text_elements.empty() && data->image_elements.empty());
  EXPECT_FALSE(data->watermark.has_value());
}

TEST(Conversion, FieldByField) {
  TemplateDocument d = initialDocument();
  // With the start offset unset, conversion sends 0 (checked below), not an absent value.
  d.settings.lineStartOffset.reset();
  d.settings.lineEndOffset = 12.5;
  auto qr = qrWith("https://example.org");
  qr.options.shape = ModuleShape::Circle;  // a file's "circles" is read as this
  qr.options.size = 150;
  qr.options.foreground_gradient = GradientOptions{{10, 20, 30}, {40, 50, 60}, GradientDirection::Diagonal};
  qr.options.logo_data = engine::makeBytes({});  // present but empty: passed on as such
  qr.options.transparency = 40;
  d.qrCodeElements.push_back(qr);
  TextElement t;
  t.text = "Hello";
  t.color = {1, 2, 3};
  d.textElements.push_back(t);
  ImageElement placeholder;
  ImageElement first;
  first.image_data = bytesOf({1, 2, 3});
  first.width = 40;
  ImageElement second;
  second.image_data = bytesOf({4});
  // The placeholder has no image data and is dropped, so three images become two, with first and
  // second kept in their order.
  d.imageElements = {first, placeholder, second};
  d.watermark = Watermark{"DRAFT", 48, {128, 128, 128}, 0.3, 45};

  const auto data = convertTemplateToBackend(buildTemplatePayload(d));
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(data->line_start_offset.value_or(-1), 0);
  EXPECT_EQ(data->line_end_offset.value_or(-1), 12.5);
  ASSERT_EQ(data->qr_codes.size(), 1u);
  const auto& o = data->qr_codes[0].options;
  EXPECT_EQ(o.shape, "circle");
  EXPECT_EQ(o.size, 150u);
  ASSERT_TRUE(o.foreground_gradient);
  EXPECT_EQ(o.foreground_gradient->direction, engine::GradientDirection::Diagonal);
  EXPECT_EQ(o.foreground_gradient->end_color, (engine::Rgb{40, 50, 60}));
  ASSERT_TRUE(o.logo_data);
  EXPECT_TRUE(o.logo_data->empty());
  EXPECT_EQ(o.transparency.value_or(0), 40);
  // An unset corner style stays unset in the payload rather than taking the model's Square
  // default.
  EXPECT_FALSE(o.corner_style.has_value());
  EXPECT_EQ(data->qr_codes[0].position.y, 6);
  EXPECT_EQ(data->text_elements.at(0).color, (engine::Rgb{1, 2, 3}));
  ASSERT_EQ(data->image_elements.size(), 2u);
  EXPECT_EQ(data->image_elements[0].image_data, first.image_data);  // the same shared buffer, not a copy
  EXPECT_EQ(data->image_elements[0].width.value_or(0), 40);
  EXPECT_FALSE(data->image_elements[0].height.has_value());
  EXPECT_EQ(data->image_elements[1].image_data, second.image_data);
  ASSERT_TRUE(data->watermark);
  EXPECT_EQ(data->watermark->text, "DRAFT");
}

// Each case changes a fresh document that holds one QR code "a" and expects one exact error. QR
// colour checks give "Invalid …" messages, while the engine's argument checks give the "invalid
// args … generate_pdf" form with a path such as qr_codes[0].options.size.
TEST(Conversion, ColourAndEngineRangeMessages) {
  struct Case {
    std::function<void(TemplateDocument&)> change;
    std::string error;
  };
  const Case cases[] = {
      {[](TemplateDocument& d) { d.qrCodeElements[0].options.foreground_color = {255.5, 0, 0}; },
       "Invalid foreground_color[0]: must be an integer, got number"},
      {[](TemplateDocument& d) { d.qrCodeElements[0].options.background_color = {0, 0, 256}; },
       "Invalid background_color[2]: must be between 0 and 255, got 256"},
      {[](TemplateDocument& d) { d.qrCodeElements[0].options.background_color = {0, -1, 0}; },
       "Invalid background_color[1]: must be between 0 and 255, got -1"},
      {[](TemplateDocument& d) {
         d.qrCodeElements[0].options.foreground_gradient = GradientOptions{{0, 0, 0}, {0, 9.25, 0}, GradientDirection::Vertical};
       },
       "Invalid foreground_gradient.end_color[1]: must be an integer, got number"},
      // A QR colour of a later code wins over an engine refusal of an earlier one.
      {[](TemplateDocument& d) {
         d.qrCodeElements[0].options.size = 200.5;
         d.qrCodeElements.push_back(qrWith("b"));
         // Code 0 has an engine-level fault (size 200.5) and code 1 a colour fault. The colour
         // message is reported, so QR colours across all codes are checked before any engine
         // check.
         d.qrCodeElements[1].options.foreground_gradient = GradientOptions{{0.5, 0, 0}, {0, 0, 0}, GradientDirection::Vertical};
       },
       "Invalid foreground_gradient.start_color[0]: must be an integer, got number"},
      {[](TemplateDocument& d) { d.qrCodeElements[0].options.size = 200.5; },
       "invalid args `template` for command `generate_pdf`: qr_codes[0].options.size: invalid type: floating point `200.5`, "
       "expected a whole number from 0 to 4294967295"},
      {[](TemplateDocument& d) { d.qrCodeElements[0].options.transparency = 300; },
       "invalid args `template` for command `generate_pdf`: qr_codes[0].options.transparency: invalid value: integer `300`, "
       "expected a whole number from 0 to 255"},
      {[](TemplateDocument& d) {
         TextElement t;
         t.color = {12.5, 0, 0};
         // Text colours are not part of the QR colour check; a fractional text colour reaches the
         // engine check and gets its message there.
         d.textElements.push_back(t);
       },
       "invalid args `template` for command `generate_pdf`: text_elements[0].color[0]: invalid type: floating point `12.5`, "
       "expected a whole number from 0 to 255"},
  };
  for (const auto& c : cases) {
    TemplateDocument d = initialDocument();
    d.qrCodeElements.push_back(qrWith("a"));
    c.change(d);
    const auto data = convertTemplateToBackend(buildTemplatePayload(d));
    ASSERT_FALSE(data.ok()) << c.error;
    EXPECT_EQ(data.error(), c.error);
  }
  // An integral value held as a double is an integer.
  TemplateDocument d = initialDocument();
  d.qrCodeElements.push_back(qrWith("a"));
  // 255.0 and 7.0 are whole numbers held as doubles, and 255 is inside the allowed range, so this
  // conversion succeeds.
  d.qrCodeElements[0].options.foreground_color = {255.0, 0.0, 7.0};
  EXPECT_TRUE(convertTemplateToBackend(buildTemplatePayload(d)).ok());
}
