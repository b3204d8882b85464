// The template file: exact text written, the structure checks, decoding steps and messages.

#include <gtest/gtest.h>

#include <regex>

#include "document/base64.h"
#include "document/json_text_io.h"
#include "document/template_file.h"
#include "document/template_guards.h"
#include "src/core/logo_limits.h"

using namespace linewright::document;
using json = nlohmann::json;

namespace {

// Builds a QR element that the "valid" case below decodes without error. It carries an explicit
// id, which decoding keeps (DecodingSteps checks "qr-kept-1").
json validQR() {
  return json{{"type", "qr"},
              {"id", "qr-kept-1"},
              {"options",
               {{"data", "hello"},
                {"size", 200},
                {"foreground_color", {0, 0, 0}},
                {"background_color", {255, 255, 255}},
                {"error_correction", "M"},
                {"shape", "square"}}},
              {"position", {{"x", 1}, {"y", 2}}}};
}

// Builds a version "1.0" file with one QR, one text and one image element, and the "valid" case
// decodes it. The image's "AQID" decodes to bytes 1, 2, 3. Its null height means no height is set
// after decoding. Each edge case starts from a fresh copy, so edits never leak between cases.
json validFile() {
  return json{{"version", "1.0"},
              {"template",
               {{"lineSpacing", 10},
                {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}},
                {"qrCodeElements", json::array({validQR()})},
                {"textElements",
                 json::array({{{"text", "Hi"},
                               {"font", "Helvetica"},
                               {"font_size", 12},
                               {"color", {0, 0, 0}},
                               {"position", {{"x", 1}, {"y", 2}}}}})},
                {"imageElements",
                 json::array({{{"image_data_base64", "AQID"},
                               {"width", 30},
                               {"height", nullptr},
                               {"position", {{"x", 3}, {"y", 4}}}}})}}},
              {"metadata", {{"created", "2025-01-31T09:15:00.000Z"}}}};
}

// Goes through the text reader (dump, then decodeTemplateText) rather than deserializeTemplate, so
// the messages checked are the ones the text path produces.
linewright::Result<TemplateDocument> decode(const json& file) { return decodeTemplateText(file.dump()); }

}  // namespace

// Pins the exact written text. Keys come in a fixed order, integral values are written without a
// fraction (10, not 10.0), 10.5 is kept, and non-ASCII text is written as raw UTF-8. The text
// element's id and type are not written, and font_size 24 appears although the test never sets it.
TEST(TemplateFile, WritesKeysInOrderWithPlainNumbers) {
  // The expected text shows what initialDocument supplies: lineSpacing 10, all margins 20, and
  // both line offsets 0.
  TemplateDocument d = initialDocument();
  TextElement t;
  t.id = "text-1";
  t.text = "Grüße";
  t.position = {10, 10.5};
  d.textElements.push_back(t);
  ImageElement placeholder;  // no data: not written
  d.imageElements.push_back(placeholder);
  // A fixed created stamp keeps the output deterministic. templateFileText turns the serialized
  // object into the two-space indented text compared below.
  const std::string text = templateFileText(serializeTemplate(d, "2025-01-31T09:15:00.000Z"));
  EXPECT_EQ(text, R"({
  "version": "1.0",
  "template": {
    "lineSpacing": 10,
    "margins": {
      "top": 20,
      "bottom": 20,
      "left": 20,
      "right": 20
    },
    "lineStartOffset": 0,
    "lineEndOffset": 0,
    "textElements": [
      {
        "text": "Grüße",
        "font": "Helvetica",
        "font_size": 24,
        "color": [
          0,
          0,
          0
        ],
        "position": {
          "x": 10,
          "y": 10.5
        }
      }
    ]
  },
  "metadata": {
    "created": "2025-01-31T09:15:00.000Z"
  }
})");
  // Round trip: the written text decodes again. Because the dataless image was never written, it
  // does not come back.
  const auto back = decodeTemplateText(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back->imageElements.empty());
}

// Checks the JSON shape of QR options, image data and the watermark, and which template keys
// appear once optional settings are dropped.
TEST(TemplateFile, QRAndImageAndWatermarkForm) {
  TemplateDocument d = initialDocument();
  // With lineStartOffset reset, its key disappears from the template, while lineEndOffset (still
  // 0) stays, as the key list below shows.
  d.settings.lineStartOffset.reset();
  QRCodeElement q;
  q.id = "element-1-abc";
  q.options.logo_data = linewright::engine::makeBytes({1, 255});
  q.options.logo_size_ratio = 0.2;
  q.options.foreground_gradient = GradientOptions{{1, 2, 3}, {4, 5, 6}, "vertical"};
  d.qrCodeElements.push_back(q);
  ImageElement img;
  img.image_data = linewright::engine::makeBytes({'M', 'a'});
  img.height = 20;
  d.imageElements.push_back(img);
  d.watermark = Watermark{"DRAFT", 48, {128, 128, 128}, 0.3, 45};
  const auto preset = serializeTemplate(d);
  const auto& t = preset["template"];
  std::vector<std::string> keys;
  // Walking the template's keys in iteration order exposes the order in which serializeTemplate
  // inserted them.
  for (auto it = t.begin(); it != t.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"lineSpacing", "margins", "lineEndOffset", "qrCodeElements",
                                            "imageElements", "watermark"}));
  const auto& e = t["qrCodeElements"][0];
  EXPECT_EQ(e.begin().key(), "type");
  EXPECT_EQ(e["id"], "element-1-abc");
  // Logo bytes are written as a plain JSON array of numbers, unlike image bytes, which are written
  // as base64 text.
  EXPECT_EQ(e["options"]["logo_data"].dump(), "[1,255]");
  EXPECT_EQ(e["options"]["foreground_gradient"].dump(),
            R"({"start_color":[1,2,3],"end_color":[4,5,6],"direction":"vertical"})");
  // An option left unset, such as transparency, is omitted rather than written as null.
  EXPECT_FALSE(e["options"].contains("transparency"));
  // The bytes 'M','a' become "TWE=" with padding. An unset width is written as null rather than
  // omitted, and an unset position defaults to (10, 10).
  EXPECT_EQ(t["imageElements"][0].dump(), R"({"image_data_base64":"TWE=","width":null,"height":20,"position":{"x":10,"y":10}})");
  EXPECT_EQ(t["watermark"].dump(), R"({"text":"DRAFT","font_size":48,"color":[128,128,128],"opacity":0.3,"angle":45})");
  // Without a created argument the current time is stamped in a UTC form with milliseconds, so
  // only its pattern can be checked.
  EXPECT_TRUE(std::regex_match(preset["metadata"]["created"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
}

// Table-driven: each case edits a fresh validFile and names the exact error, and an empty error
// means the file must decode. Structural failures start with FORMAT, then a newline, the path of
// the bad value, the expectation and the value found. Range failures start with "Invalid preset:".
TEST(TemplateFile, EdgeCasesAndMessages) {
  struct Case {
    const char* what;
    std::function<void(json&)> change;
    std::string error;  // empty: accepted
  };
  // The first line of every structural message. The second line names the path, for example
  // template.margins.top.
  const std::string FORMAT = "Invalid template preset file format";
  const Case cases[] = {
      {"valid", [](json&) {}, ""},
      {"version 2.0", [](json& f) { f["version"] = "2.0"; }, "Unsupported preset version: 2.0. Expected: 1.0"},
      {"version number 1", [](json& f) { f["version"] = 1; }, FORMAT + "\nversion: must be a string such as \"1.0\", got 1"},
      {"lineSpacing 150", [](json& f) { f["template"]["lineSpacing"] = 150; },
       "Invalid preset: lineSpacing must be between 0 and 100 (inclusive), got 150"},
      {"lineSpacing 100 inclusive", [](json& f) { f["template"]["lineSpacing"] = 100; }, ""},
      {"lineSpacing -0.5", [](json& f) { f["template"]["lineSpacing"] = -0.5; },
       "Invalid preset: lineSpacing must be between 0 and 100 (inclusive), got -0.5"},
      {"margin -5", [](json& f) { f["template"]["margins"]["left"] = -5; },
       "Invalid preset: margins.left must be non-negative, got -5"},
      {"first bad margin in order", [](json& f) {
         // With two negative margins only one is reported, and bottom is named before right.
         f["template"]["margins"]["right"] = -1;
         f["template"]["margins"]["bottom"] = -2;
       },
       "Invalid preset: margins.bottom must be non-negative, got -2"},
      {"margin as text", [](json& f) { f["template"]["margins"]["top"] = "20"; },
       FORMAT + "\ntemplate.margins.top: must be a number, got \"20\""},
      {"null gradient", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["foreground_gradient"] = nullptr; },
       FORMAT + "\ntemplate.qrCodeElements[0].options.foreground_gradient: must be an object, got null"},
      {"bad gradient direction", [](json& f) {
         // The gradient object is complete except for a direction outside the three allowed ones.
         f["template"]["qrCodeElements"][0]["options"]["foreground_gradient"] =
             json{{"start_color", {0, 0, 0}}, {"end_color", {0, 0, 0}}, {"direction", "radial"}};
       },
       FORMAT + "\ntemplate.qrCodeElements[0].options.foreground_gradient.direction: must be one of \"horizontal\", "
                "\"vertical\", \"diagonal\", got \"radial\""},
      {"unknown shape", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["shape"] = "star"; },
       FORMAT + "\ntemplate.qrCodeElements[0].options.shape: must be one of \"square\", \"rounded\", \"dots\", "
                "\"circle\", \"circles\", \"diamond\", \"squircle\", got \"star\""},
      {"shape circles", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["shape"] = "circles"; }, ""},
      {"QR size 0", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["size"] = 0; },
       FORMAT + "\ntemplate.qrCodeElements[0].options.size: must be a number above 0, got 0"},
      {"QR size missing", [](json& f) { f["template"]["qrCodeElements"][0]["options"].erase("size"); },
       FORMAT + "\ntemplate.qrCodeElements[0].options.size: must be a number above 0, got nothing"},
      {"level X", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["error_correction"] = "X"; },
       FORMAT + "\ntemplate.qrCodeElements[0].options.error_correction: must be one of \"L\", \"M\", \"Q\", \"H\", "
                "got \"X\""},
      {"colour of two", [](json& f) { f["template"]["qrCodeElements"][0]["options"]["foreground_color"] = {0, 0}; },
       FORMAT + "\ntemplate.qrCodeElements[0].options.foreground_color: must be a list of three numbers from 0 to 255 "
                "(red, green, blue), got a list of 2"},
      {"colour 256", [](json& f) { f["template"]["textElements"][0]["color"] = {0, 256, 0}; },
       FORMAT + "\ntemplate.textElements[0].color[1]: must be a number from 0 to 255, got 256"},
      {"fractional colour", [](json& f) { f["template"]["textElements"][0]["color"] = {0, 12.5, 0}; }, ""},
      {"font size 0", [](json& f) { f["template"]["textElements"][0]["font_size"] = 0; },
       FORMAT + "\ntemplate.textElements[0].font_size: must be a number above 0, got 0"},
      {"font size 200", [](json& f) { f["template"]["textElements"][0]["font_size"] = 200; }, ""},
      {"position array", [](json& f) { f["template"]["textElements"][0]["position"] = {1, 2}; },
       FORMAT + "\ntemplate.textElements[0].position: must be an object, got a list of 2"},
      {"text not a string", [](json& f) { f["template"]["textElements"][0]["text"] = 7; },
       FORMAT + "\ntemplate.textElements[0].text: must be a string, got 7"},
      {"a value with control characters", [](json& f) { f["template"]["textElements"][0]["font_size"] = "\n\x1b[31mred"; },
       FORMAT + "\ntemplate.textElements[0].font_size: must be a number above 0, got \"\\n\\u001B[31mred\""},
      {"text elements null", [](json& f) { f["template"]["textElements"] = nullptr; }, ""},
      {"text elements object", [](json& f) { f["template"]["textElements"] = json::object(); },
       FORMAT + "\ntemplate.textElements: must be a list, got an object"},
      {"numeric metadata", [](json& f) { f["metadata"]["created"] = 5; },
       FORMAT + "\nmetadata.created: must be a string, got 5"},
      {"other metadata strings", [](json& f) { f["metadata"]["author"] = "me"; }, ""},
      {"metadata null", [](json& f) { f["metadata"] = nullptr; }, ""},
      {"no metadata", [](json& f) { f.erase("metadata"); }, ""},
      {"image width -1", [](json& f) { f["template"]["imageElements"][0]["width"] = -1; },
       FORMAT + "\ntemplate.imageElements[0].width: must be null (automatic) or a number of at least 0, got -1"},
      {"image empty data", [](json& f) { f["template"]["imageElements"][0]["image_data_base64"] = ""; },
       FORMAT + "\ntemplate.imageElements[0].image_data_base64: must be the picture's bytes as base64 text, got \"\""},
      {"bad base64", [](json& f) { f["template"]["imageElements"][0]["image_data_base64"] = "***"; },
       "Invalid preset: image element at index 0 has invalid base64 image data: invalid character '*' at position 0"},
      {"watermark opacity 2", [](json& f) {
         f["template"]["watermark"] =
             json{{"text", "x"}, {"font_size", 10}, {"color", {0, 0, 0}}, {"opacity", 2}, {"angle", 0}};
       },
       FORMAT + "\ntemplate.watermark.opacity: must be a number from 0 to 1, got 2"},
      {"watermark null", [](json& f) { f["template"]["watermark"] = nullptr; }, ""},
      {"template array", [](json& f) { f["template"] = json::array(); }, FORMAT + "\ntemplate: must be an object, got a list of 0"},
      {"no template", [](json& f) { f.erase("template"); }, FORMAT + "\ntemplate: must be an object, got nothing"},
      {"top-level array", [](json& f) { f = json::array({1}); }, FORMAT + "\nthe file: must hold one JSON object, got a list of 1"},
  };
  // Each case needs its own copy because change() edits the file in place.
  for (const auto& c : cases) {
    json file = validFile();
    c.change(file);
    const auto r = decode(file);
    // Success must match an empty expected error. On a mismatch, the case name and the actual
    // message are printed.
    EXPECT_EQ(r.ok(), c.error.empty()) << c.what << ": " << (r.ok() ? "" : r.error());
    if (!r.ok()) EXPECT_EQ(r.error(), c.error) << c.what;
  }
}

// Checks what decoding fills in, keeps and drops.
TEST(TemplateFile, DecodingSteps) {
  json file = validFile();
  // lineStartOffset is read from the file, while the absent lineEndOffset stays unset (checked
  // below) rather than defaulting to 0.
  file["template"]["lineStartOffset"] = 5;
  file["template"]["watermark"] =
      json{{"text", "W"}, {"font_size", 30}, {"color", {1, 2, 3}}, {"opacity", 0.5}, {"angle", -10}};
  // An unknown key on an element is dropped silently and does not fail the file.
  file["template"]["textElements"][0]["extra"] = "dropped";
  auto second = validQR();
  // Without an id, the second QR element gets a generated one.
  second.erase("id");
  second["options"]["transparency"] = 30;
  second["options"]["corner_style"] = "rounded";
  second["options"]["logo_data"] = {137, 80};
  second["options"]["logo_vectorized"] = "yes";  // wrong type: left out
  file["template"]["qrCodeElements"].push_back(second);
  const auto r = decode(file);
  ASSERT_TRUE(r.ok()) << r.error();
  const TemplateDocument& d = *r;
  EXPECT_EQ(d.settings.lineStartOffset.value_or(-1), 5);
  EXPECT_FALSE(d.settings.lineEndOffset.has_value());
  ASSERT_EQ(d.qrCodeElements.size(), 2u);
  EXPECT_EQ(d.qrCodeElements[0].id, "qr-kept-1");
  // A generated id for a listed QR element has an extra numeric part, here 1, between the leading
  // digits and the nine base-36 characters. The single-code form checked at the end lacks it.
  EXPECT_TRUE(std::regex_match(d.qrCodeElements[1].id, std::regex("qr-[0-9]+-1-[0-9a-z]{9}")));
  EXPECT_EQ(d.qrCodeElements[1].options.transparency.value_or(0), 30);
  EXPECT_EQ(d.qrCodeElements[1].options.corner_style.value_or(""), "rounded");
  ASSERT_TRUE(d.qrCodeElements[1].options.logo_data);
  EXPECT_EQ(*d.qrCodeElements[1].options.logo_data, (std::vector<std::uint8_t>{137, 80}));
  EXPECT_FALSE(d.qrCodeElements[1].options.logo_vectorized.has_value());
  ASSERT_EQ(d.textElements.size(), 1u);
  // The text element had no id in the file, so one is always generated here, and its type is
  // filled in as "text".
  EXPECT_TRUE(std::regex_match(d.textElements[0].id, std::regex("text-[0-9]+-[0-9a-z]{9}")));
  EXPECT_EQ(d.textElements[0].type, "text");
  ASSERT_EQ(d.imageElements.size(), 1u);
  // "AQID" decodes to 1, 2, 3. Width 30 is kept, and the null height leaves height unset.
  EXPECT_EQ(*d.imageElements[0].image_data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(d.imageElements[0].width.value_or(0), 30);
  EXPECT_FALSE(d.imageElements[0].height.has_value());
  ASSERT_TRUE(d.watermark);
  EXPECT_EQ(d.watermark->angle, -10);

  // The older single-code form wins over the list.
  file["template"]["qrCode"] = validQR();
  // The id is removed so the single code's id is generated, which checks the id pattern of this
  // form.
  file["template"]["qrCode"].erase("id");
  file["template"]["qrCode"]["options"]["data"] = "single";
  // The file still holds both QR elements in the list, yet only the single qrCode element comes
  // back.
  const auto single = decode(file);
  ASSERT_TRUE(single.ok()) << single.error();
  ASSERT_EQ(single->qrCodeElements.size(), 1u);
  EXPECT_EQ(single->qrCodeElements[0].options.data, "single");
  EXPECT_TRUE(std::regex_match(single->qrCodeElements[0].id, std::regex("qr-[0-9]+-[0-9a-z]{9}")));
}

// Checks the messages of the object decoder and of the text parser.
TEST(TemplateFile, DirectDecodeAndParseMessages) {
  // deserializeTemplate on an empty object gives one generic message with no path, unlike the
  // detailed messages of the text path.
  EXPECT_EQ(deserializeTemplate(json::object()).error(), "Invalid preset: preset structure validation failed");
  const auto bad = decodeTemplateText("{\"version\": ");
  ASSERT_FALSE(bad.ok());
  // rfind(..., 0) == 0 tests for a prefix. The input is 12 characters long, so column 13 is one
  // past its end, where the parser ran out of text.
  EXPECT_EQ(bad.error().rfind("Invalid JSON in template file: parse error at line 1, column 13", 0), 0u) << bad.error();
  // Deep nesting is refused or accepted without exhausting the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The 100000 nested arrays are read without failing, and the file is refused only because its
  // top level is a list holding one value.
  EXPECT_EQ(decodeTemplateText(deep).error(), "Invalid template preset file format\nthe file: must hold one JSON object, got a list of 1");
}

// A string value that is not text (bytes that are not UTF-8, half a surrogate pair) is refused
// at reading, and the message names the element it belongs to.
TEST(TemplateFile, TextThatIsNotTextIsRefusedNamingTheElement) {
  // A file with two text elements and a watermark. The markers MARK and WMARK are later swapped,
  // in the dumped text, for raw string literals that json would never produce itself.
  json file = {{"version", "1.0"},
               {"template",
                {{"lineSpacing", 10},
                 {"margins", {{"top", 20}, {"bottom", 20}, {"left", 20}, {"right", 20}}},
                 {"textElements", json::array({{{"text", "fine"}, {"font", "Helvetica"}, {"font_size", 12},
                                                 {"color", {0, 0, 0}}, {"position", {{"x", 0}, {"y", 0}}}},
                                                {{"text", "MARK"}, {"font", "Helvetica"}, {"font_size", 12},
                                                 {"color", {0, 0, 0}}, {"position", {{"x", 0}, {"y", 0}}}}})},
                 {"watermark", {{"text", "WMARK"}, {"font_size", 40}, {"color", {0, 0, 0}}, {"opacity", 0.3},
                                {"angle", 45}}}}},
               {"metadata", {{"created", "2026-01-01T00:00:00.000Z"}, {"description", ""}}}};
  const std::string text = file.dump();
  // Replaces the first quoted occurrence of the marker, including its two quotes (mark.size() +
  // 2), with a literal that brings its own quotes. Searching for "\"MARK\"" cannot hit "WMARK"
  // because a W, not a quote, comes before MARK there.
  const auto with = [&](const std::string& mark, const std::string& bad) {
    std::string t = text;
    t.replace(t.find("\"" + mark + "\""), mark.size() + 2, bad);
    return t;
  };
  struct Case {
    std::string mark, value, named;
  };
  // The named element is counted from 1, so index 1 of textElements is "text element 2".
  const Case cases[] = {
      {"MARK", "\"a\xFF b\"", "text element 2 (text)"},         // a byte that starts nothing
      {"MARK", "\"a\xC3\"", "text element 2 (text)"},            // a sequence cut short
      {"MARK", "\"\xED\xA0\x80\"", "text element 2 (text)"},    // a surrogate written as UTF-8
      {"MARK", "\"a\\ud800b\"", "text element 2 (text)"},        // a high surrogate alone
      {"MARK", "\"\\udc00\"", "text element 2 (text)"},          // a low surrogate alone
      {"WMARK", "\"\\ud83d\"", "the watermark (text)"},
  };
  for (const Case& k : cases) {
    const auto decoded = decodeTemplateText(with(k.mark, k.value));
    ASSERT_FALSE(decoded.ok()) << k.value;
    // Only the prefix naming the element is pinned. The reason that follows it is left free.
    EXPECT_EQ(decoded.error().rfind("Invalid JSON in template file: " + k.named + " is not valid text: ", 0), 0u)
        << decoded.error();
  }
  // A pair written as two escapes is one character and reads.
  EXPECT_TRUE(decodeTemplateText(with("MARK", "\"\\ud83d\\ude00\"")).ok());
}

// Round trips every prefix of a short byte list, decoder tolerances, the long-text path, and exact
// failure reasons.
TEST(Base64, BothWays) {
  const std::vector<std::uint8_t> bytes{0, 1, 2, 250, 251, 252, 253};
  // Prefix lengths 0 to 7 cover all three remainders modulo 3. The length check shows the encoder
  // always pads to a multiple of 4.
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    const std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(n));
    const auto text = arrayToBase64(part);
    EXPECT_EQ(text.size() % 4, 0u);
    EXPECT_EQ(base64ToArray(text).value(), part);
  }
  EXPECT_EQ(arrayToBase64(std::vector<std::uint8_t>{'M', 'a', 'n'}), "TWFu");
  EXPECT_EQ(base64ToArray("TW E\n=").value(), (std::vector<std::uint8_t>{'M', 'a'}));  // white space ignored
  EXPECT_EQ(base64ToArray("TWE").value(), (std::vector<std::uint8_t>{'M', 'a'}));      // padding optional
  EXPECT_EQ(base64ToArray("TQ").value(), (std::vector<std::uint8_t>{'M'}));
  EXPECT_EQ(base64ToArray("").value().size(), 0u);
  // Long texts: the block-wise fast path, then white space and padding at the end.
  std::vector<std::uint8_t> many(10000);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = std::uint8_t(i * 7 + 3);
  // Lengths 3070, 3071 and 3072 leave remainders 1, 2 and 0 modulo 3, so every kind of final group
  // follows a long run.
  for (std::size_t n : {std::size_t(3070), std::size_t(3071), std::size_t(3072), std::size_t(10000)}) {
    const std::vector<std::uint8_t> part(many.begin(), many.begin() + static_cast<long>(n));
    EXPECT_EQ(base64ToArray(arrayToBase64(part)).value(), part) << n;
    std::string wrapped = arrayToBase64(part);
    // Inserts a newline after every 76 characters. The step is 77 because each insert shifts the
    // text after it by one.
    for (std::size_t k = 76; k < wrapped.size(); k += 77) wrapped.insert(k, "\n");
    EXPECT_EQ(base64ToArray(wrapped).value(), part) << n << " wrapped";
  }
  // Positions are counted from 0. '-' is refused, so the URL-safe alphabet is not accepted. A data
  // URL prefix is recognised after leading white space and in any letter case, and the message
  // repeats the prefix as written.
  const std::pair<const char*, const char*> failures[] = {
      {"TWFu!", "invalid character '!' at position 4"},
      {"TW=E", "data after padding at position 3"},
      {"T", "incomplete final group (length 1 symbols)"},
      {"TWFuT", "incomplete final group (length 5 symbols)"},
      {"TQ=", "incorrect padding"},
      {"TWFu=", "incorrect padding"},
      {"TW-_", "invalid character '-' at position 2"},
      // A picture copied as a data URL: named as such, with the prefix to remove.
      {"data:image/png;base64,iVBORw0KGgo=",
       "the text starts with the data URL prefix \"data:image/png;base64,\"; the field holds only the base64 text "
       "after the comma, so remove the prefix"},
      {" \nDATA:image/jpeg;base64,/9j/4AAQ",
       "the text starts with the data URL prefix \"DATA:image/jpeg;base64,\"; the field holds only the base64 text "
       "after the comma, so remove the prefix"},
      {"data:nothing-after", "invalid character ':' at position 4"},  // no comma: not a data URL
  };
  for (const auto& [text, reason] : failures) {
    const auto r = base64ToArray(text);
    ASSERT_FALSE(r.ok()) << text;
    EXPECT_EQ(r.error(), reason) << text;
  }
}

// Large images take the fast paths: written while encoded, read straight from the file's text.
TEST(TemplateFileText, StreamedImagesAndImagesReadFromTheText) {
  // Image sizes 1, 2 and 3 cover each base64 remainder, and the larger ones reach the long-data
  // paths.
  TemplateDocument d = initialDocument();
  for (std::size_t size : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(4000),
                           std::size_t(48 * 1024 + 1), std::size_t(300000)}) {
    std::vector<std::uint8_t> bytes(size);
    // Adding size to the pattern makes each image's bytes differ from the others.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 131 + size);
    ImageElement img;
    img.id = generateElementId();
    img.image_data = linewright::engine::makeBytes(std::move(bytes));
    d.imageElements.push_back(img);
  }
  ImageElement empty;  // an image without data is left out of the file
  empty.id = generateElementId();
  // Placing the dataless image at index 2 puts it between images that have data, so the index
  // bookkeeping below is exercised.
  d.imageElements.insert(d.imageElements.begin() + 2, empty);
  TextElement longText;
  longText.id = generateElementId();
  longText.text = std::string(9000, 'q');  // long enough to be lifted, and restored
  d.textElements.push_back(longText);

  const std::string created = "2025-01-31T09:15:00.000Z";
  std::string streamed;
  std::size_t pieces = 0;
  // writeTemplateText hands out the text in pieces. Joined, they must equal the text built in one
  // go, and more than three calls shows the output really was split.
  writeTemplateText(d, [&](std::string_view piece) { streamed += piece, ++pieces; }, created);
  EXPECT_EQ(streamed, templateFileText(serializeTemplate(d, created)));
  EXPECT_GT(pieces, 3u);

  const auto opened = decodeTemplateText(streamed);
  ASSERT_TRUE(opened.ok()) << opened.error();
  // The dataless image is not written, so one fewer image comes back.
  ASSERT_EQ(opened->imageElements.size(), d.imageElements.size() - 1);
  // j advances only for images with data, keeping both lists aligned past the omitted one.
  for (std::size_t i = 0, j = 0; i < d.imageElements.size(); ++i) {
    if (!d.imageElements[i].hasImage()) continue;
    EXPECT_EQ(*opened->imageElements[j++].image_data, *d.imageElements[i].image_data) << "image " << i;
  }
  EXPECT_EQ(opened->textElements.at(0).text, longText.text);

  // A long image text with a bad character is reported from the text it was kept in.
  std::string broken = streamed;
  // The last image entry is used. Its key prefix `"image_data_base64": "` is 1 + 17 + 1 + 1 + 1 +
  // 1 = 22 characters.
  const std::size_t last = broken.rfind("\"image_data_base64\": \"");
  ASSERT_NE(last, std::string::npos);
  broken[last + 22 + 8] = '*';  // after the key, the colon, the blank and the quote
  const auto bad = decodeTemplateText(broken);
  ASSERT_FALSE(bad.ok());
  // Six images have data, and the dataless one is absent from the file, so the last entry sits at
  // index 5. The '*' landed at offset 8 of its base64 text.
  EXPECT_EQ(bad.error(), "Invalid preset: image element at index 5 has invalid base64 image data: invalid character "
                         "'*' at position 8");
}

// readJsonText must agree with json::parse on every input: both succeed or both fail, values must
// be equal, and our error must appear inside the library's message.
TEST(JsonTextIO, ReadsLikeTheLibraryWithLongStrings) {
  const std::string longText(6000, 'A');
  // 3000 two-byte "é" make a 6000-byte UTF-8 string, the same byte length as longText.
  const std::string longUtf8 = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "é";
    return s;
  }();
  const std::string cases[] = {
      "{\"a\": \"" + longText + "\", \"b\": [1, \"" + longUtf8 + "\"]}",
      "{\"" + longText + "\": 1}",                                   // a long key stays with the parser
      "[\"" + longText + "\\n\"]",                                   // an escape: left to the parser
      "[\"" + longText + "\", \"" + longText + "\"]",
      "{\"a\": \"" + longText + "\", \"a\": 2}",                     // the later duplicate wins
      "[\"" + longText + "\t\"]",                                    // raw tab inside a string: invalid
      "[\"" + longText + "\xff\"]",                                  // broken UTF-8: invalid
      "{\"a\": \"" + longText + "\" \"b\": 1}",                      // missing comma after a long string
      "{\"a\": \"" + longText + "\", }",
      "[\"" + longText,                                              // unterminated
      "[\"\\u0001lw-lifted-0\", \"" + longText + "\"]",              // a string that looks like a marker
  };
  for (const auto& text : cases) {
    const auto ours = readJsonText(text);
    json theirs;
    std::string theirError;
    try {
      theirs = json::parse(text);
    } catch (const json::exception& e) {
      theirError = e.what();
    }
    ASSERT_EQ(ours.ok(), theirError.empty()) << text.substr(0, 40) << " " << (ours.ok() ? "" : ours.error());
    if (ours.ok()) {
      EXPECT_EQ(*ours, theirs);
    } else {
      // Containment rather than equality: the library's message carries an exception prefix that
      // readJsonText's error leaves off.
      EXPECT_NE(theirError.find(ours.error()), std::string::npos) << ours.error();
    }
  }
}

// Long strings full of escapes are left to the parser, and the long plain strings after them are
// still lifted in their places; every escape at the end of a string is stepped over correctly.
TEST(JsonTextIO, StringsFullOfEscapesReadLikeTheLibrary) {
  // 20000 "\\n" pairs make a 40000-character string made only of escapes.
  const std::string longText(6000, 'A');
  std::string escapes;
  for (int i = 0; i < 20000; ++i) escapes += "\\n";
  const std::string cases[] = {
      "{\"a\": \"" + escapes + "\", \"b\": \"" + longText + "\"}",
      "[\"" + longText + "\\\"\", \"" + longText + "\"]",         // an escaped quote just before the end
      "[\"" + longText + "\\\\\", \"" + longText + "\"]",        // an escaped backslash just before the end
      "[\"" + escapes + "\\\"" + escapes + "\\\\\", 1]",
      "[\"" + escapes + "\\",                                        // unterminated after an escape
      "[\"" + escapes + "\"" + longText + "\"]",                    // no comma after it
  };
  // Same comparison as above, aimed at how escapes near a string's end are stepped over.
  for (const auto& text : cases) {
    const auto ours = readJsonText(text);
    json theirs;
    std::string theirError;
    try {
      theirs = json::parse(text);
    } catch (const json::exception& e) {
      theirError = e.what();
    }
    ASSERT_EQ(ours.ok(), theirError.empty()) << text.substr(0, 40) << " " << (ours.ok() ? "" : ours.error());
    if (ours.ok()) EXPECT_EQ(*ours, theirs);
    else EXPECT_NE(theirError.find(ours.error()), std::string::npos) << ours.error();
  }
}

// A logo is read as bytes and refused once it is past the 5 MB a logo may hold, while it is read
// (a file of millions of numbers would otherwise take a gigabyte as JSON values); the values of a
// whole file are bounded the same way.
TEST(TemplateFile, LogosPastTheirLimitAndFilesOfTooManyValuesAreRefusedWhileRead) {
  // A small logo written as a number list decodes to the same bytes.
  json file = validFile();
  file["template"]["qrCodeElements"][0]["options"]["logo_data"] = {137, 80, 78, 71};
  const auto small = decodeTemplateText(file.dump());
  ASSERT_TRUE(small.ok()) << small.error();
  ASSERT_TRUE(small->qrCodeElements.at(0).options.logo_data);
  EXPECT_EQ(*small->qrCodeElements[0].options.logo_data, (std::vector<std::uint8_t>{137, 80, 78, 71}));

  const std::string text = file.dump();
  const std::string list = "[137,80,78,71]";
  const std::size_t at = text.find(list);
  ASSERT_NE(at, std::string::npos);
  // Builds a list of MAX_LOGO_BYTES + 1 ones. With length 2N + 3, the digits sit at the odd
  // indices 1 to 2N + 1, which is N + 1 values, and the commas sit at even indices between them.
  std::string past(2 * linewright::engine::MAX_LOGO_BYTES + 3, '1');
  for (std::size_t i = 2; i < past.size(); i += 2) past[i] = ',';
  past.front() = '[';
  past.back() = ']';
  // The huge list replaces the small one in place, so the rest of the file stays valid and only
  // the logo limit can fail.
  const auto refused = decodeTemplateText(text.substr(0, at) + past + text.substr(at + list.size()));
  ASSERT_FALSE(refused.ok());
  // Both sizes print as 5.00 MB because one byte past the limit rounds to the same figure.
  EXPECT_EQ(refused.error(),
            "Invalid template preset file format\ntemplate.qrCodeElements[0].options.logo_data: Logo data size "
            "(5.00 MB) exceeds maximum allowed size (5.00 MB). Please use a smaller image.");

  file["template"]["extra"] = json::array();
  // The added zeros alone reach MAX_JSON_VALUES, so the file's other values push the count past
  // the limit.
  file["template"]["extra"].get_ref<json::array_t&>().resize(linewright::engine::MAX_JSON_VALUES, 0);
  const auto many = decodeTemplateText(file.dump());
  ASSERT_FALSE(many.ok());
  EXPECT_EQ(many.error(),
            "Invalid template preset file format\nthe text holds more than 1000000 JSON values, the most that is read");
}

// writeJsonText must produce exactly dump(2, ' ', false): indent 2, with non-ASCII text kept as
// UTF-8.
TEST(JsonTextIO, WritesLikeTheLibrary) {
  nlohmann::ordered_json v = nlohmann::ordered_json::object();
  v["text"] = "quote \" backslash \\ tab \t nl \n ctrl \x01 del \x7f Grüße 日本 😀";
  v["ints"] = {0, -3, 12345678901234LL};
  v["floats"] = {0.5, -2.25, 0.1};
  v["empty"] = nlohmann::ordered_json::object();
  v["none"] = nlohmann::ordered_json::array();
  v["flags"] = {true, false, nullptr};
  v["nested"] = {{"z", 1}, {"a", {{"b", "c"}}}};
  EXPECT_EQ(writeJsonText(v), v.dump(2, ' ', false));
  // An invalid byte is written as the replacement character's UTF-8 bytes EF BF BD, and the call
  // does not fail.
  EXPECT_EQ(writeJsonText(nlohmann::ordered_json("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"");
  // Small doubles use the same shortest exponent form as the library.
  EXPECT_EQ(writeJsonText(nlohmann::ordered_json(1e-7)), "1e-7");
}

// Sizes 10, 70000 and 300000 give images and texts of several lengths. Each text ends in a quote,
// so long strings need escaping.
TEST(JsonTextIO, PiecesMakeTheSameText) {
  TemplateDocument d = initialDocument();
  for (std::size_t size : {10u, 70000u, 300000u}) {
    ImageElement img;
    img.image_data = linewright::engine::makeBytes(std::vector<std::uint8_t>(size, 0xAB));
    d.imageElements.push_back(img);
    TextElement t;
    t.text = std::string(size / 3, 'x') + "\"";
    d.textElements.push_back(t);
  }
  const auto preset = serializeTemplate(d, "t");
  std::string pieces;
  std::size_t calls = 0;
  writeJsonText(preset, [&](std::string_view piece) {
    pieces += piece;
    ++calls;
  });
  // Joining the pieces must rebuild the exact file text, and more than three calls shows the
  // output was split.
  EXPECT_EQ(pieces, templateFileText(preset));
  EXPECT_GT(calls, 3u);
}
