// Page sizes and rulings in the document: the template file's members, their checks, stored files
// written as before, the payload, the history's comparison and moving a template to other paper.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/builtin_presets.h"
#include "document/edit_history.h"
#include "document/page_change.h"
#include "document/payload_conversion.h"
#include "document/template_file.h"

using namespace linewright::document;
using json = nlohmann::json;

namespace {

constexpr const char* CREATED = "2025-01-31T09:15:00.000Z";

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string written(const TemplateDocument& d, const std::string& created = CREATED) {
  return templateFileText(serializeTemplate(d, created));
}

// A file of 20 mm margins and 10 mm spacing with `members` added to its template.
std::string fileWith(const std::string& members) {
  return R"({"version":"1.0","template":{"lineSpacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20})" +
         (members.empty() ? "" : "," + members) + "}}";
}

Ruling everyMember() {
  return Ruling{RulingKind::SquaredGrid, {0, 90, 200}, 0.75, LineStyle::Dashed, {true, 25.5, {232, 160, 168}}};
}

}  // namespace

// Every template file the program keeps is written again as it was: the presets (A4 pages with the
// default ruling) byte for byte as the program writes them with no new member, the fuzzing seeds
// the program wrote byte for byte as stored, every other seed that opens the same on a second
// writing, with the new members only when its page is not a plain A4 one.
TEST(PageFormatFile, StoredFilesAreWrittenAgainByteForByte) {
  for (const auto& name : getBuiltinPresetNames()) {
    const auto preset = builtinPresetJson(name);
    ASSERT_TRUE(preset);
    auto opened = decodeTemplateText(templateFileText(*preset));
    ASSERT_TRUE(opened.ok()) << name << ": " << opened.error();
    EXPECT_EQ(opened->settings.pageSize, PageSize::A4);
    EXPECT_TRUE(opened->settings.ruling.isDefault());
    // The document holds no description; everything else is the preset's own text.
    nlohmann::ordered_json expected = *preset;
    expected["metadata"].erase("description");
    EXPECT_EQ(written(*opened, expected["metadata"]["created"].get<std::string>()), templateFileText(expected)) << name;
  }
  const std::filesystem::path corpus = std::filesystem::path(LINEWRIGHT_SOURCE_DIR) / "fuzz/corpus/template_file";
  // basic.json as every earlier version wrote it, page_format.json with the new members.
  for (const char* name : {"basic.json", "page_format.json"}) {
    const std::string stored = readText(corpus / name);
    auto opened = decodeTemplateText(stored);
    ASSERT_TRUE(opened.ok()) << name << ": " << opened.error();
    EXPECT_EQ(written(*opened), stored) << name;
  }
  int rewritten = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    auto first = decodeTemplateText(readText(entry.path()));
    if (!first) continue;  // seeds that test the refusals
    const std::string once = written(*first);
    auto second = decodeTemplateText(once);
    ASSERT_TRUE(second.ok()) << entry.path() << ": " << second.error();
    EXPECT_EQ(written(*second), once) << entry.path();
    EXPECT_EQ(once.find("\"pageSize\"") == std::string::npos, first->settings.pageSize == PageSize::A4) << entry.path();
    EXPECT_EQ(once.find("\"ruling\"") == std::string::npos, first->settings.ruling.isDefault()) << entry.path();
    ++rewritten;
  }
  EXPECT_GE(rewritten, 3);
}

TEST(PageFormatFile, OnlySettingsThatAreNotTheDefaultAreWritten) {
  TemplateDocument d = initialDocument();
  EXPECT_EQ(written(d).find("pageSize"), std::string::npos);
  EXPECT_EQ(written(d).find("ruling"), std::string::npos);

  d.settings.pageSize = PageSize::Letter;
  d.settings.ruling = everyMember();
  EXPECT_NE(written(d).find(R"(    "lineEndOffset": 0,
    "pageSize": "letter",
    "ruling": {
      "kind": "squares",
      "color": [
        0,
        90,
        200
      ],
      "weight": 0.75,
      "style": "dashed",
      "marginRule": {
        "enabled": true,
        "distance": 25.5,
        "color": [
          232,
          160,
          168
        ]
      }
    }
  },)"),
            std::string::npos)
      << written(d);
  auto back = decodeTemplateText(written(d));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->settings, d.settings);

  // A ruling with the default margin rule leaves it out; a changed one alone is written.
  d.settings.ruling.marginRule = MarginRule{};
  EXPECT_EQ(written(d).find("marginRule"), std::string::npos);
  d.settings.ruling = Ruling{};
  d.settings.ruling.marginRule.distance = 30;
  auto ruleOnly = decodeTemplateText(written(d));
  ASSERT_TRUE(ruleOnly.ok()) << ruleOnly.error();
  EXPECT_EQ(ruleOnly->settings.ruling, d.settings.ruling);
}

TEST(PageFormatFile, MembersLeftOutOfARulingAreItsDefaults) {
  auto opened = decodeTemplateText(fileWith(R"("pageSize":"b5","ruling":{"kind":"dots","marginRule":{"enabled":true}})"));
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened->settings.pageSize, PageSize::B5);
  Ruling expected;
  expected.kind = RulingKind::DotGrid;
  expected.marginRule.enabled = true;
  EXPECT_EQ(opened->settings.ruling, expected);
  auto nulls = decodeTemplateText(fileWith(R"("pageSize":null,"ruling":null)"));
  ASSERT_TRUE(nulls.ok()) << nulls.error();
  EXPECT_EQ(nulls->settings.pageSize, PageSize::A4);
}

// What this version does not know is refused, naming the value, before anything is read.
TEST(PageFormatFile, UnknownNamesAndValuesOutOfRangeAreRefused) {
  const struct {
    const char* members;
    const char* problem;  // the line after "Invalid template preset file format"
  } cases[] = {
      {R"("pageSize":"tabloid")",
       R"(template.pageSize: unknown page size "tabloid" (expected one of a4, letter, legal, a5, b5))"},
      {R"("pageSize":"Letter")",
       R"(template.pageSize: unknown page size "Letter" (expected one of a4, letter, legal, a5, b5))"},
      {R"("pageSize":true)",
       "template.pageSize: must be the name of a page size (one of a4, letter, legal, a5, b5), got true"},
      {R"("ruling":{"kind":"hexagons"})",
       R"(template.ruling.kind: unknown ruling kind "hexagons" (expected one of lines, dots, squares, handwriting))"},
      {R"("ruling":{"style":"wavy"})",
       R"(template.ruling.style: unknown line style "wavy" (expected one of solid, dashed, dotted))"},
      {R"("ruling":{"weight":0.2})", "template.ruling.weight: must be a number from 0.25 to 2, got 0.2"},
      {R"("ruling":{"weight":"thin"})", R"(template.ruling.weight: must be a number from 0.25 to 2, got "thin")"},
      {R"("ruling":{"color":[0,0]})",
       "template.ruling.color: must be a list of three numbers from 0 to 255 (red, green, blue), got a list of 2"},
      {R"("ruling":{"color":[0,12.5,0]})", "template.ruling.color[1]: must be a whole number from 0 to 255, got 12.5"},
      {R"("ruling":{"marginRule":{"distance":-1}})",
       "template.ruling.marginRule.distance: must be a number from 0 to 210, got -1"},
      {R"("pageSize":"a5","ruling":{"marginRule":{"distance":150}})",
       "template.ruling.marginRule.distance: must be a number from 0 to 148, got 150"},
      {R"("ruling":{"marginRule":{"enabled":1}})", "template.ruling.marginRule.enabled: must be true or false, got 1"},
      {R"("ruling":{"marginRule":{"color":[300,0,0]}})",
       "template.ruling.marginRule.color[0]: must be a number from 0 to 255, got 300"},
      {R"("ruling":"dots")", R"(template.ruling: must be an object, got "dots")"},
  };
  for (const auto& c : cases) {
    auto opened = decodeTemplateText(fileWith(c.members));
    ASSERT_FALSE(opened.ok()) << c.members;
    EXPECT_EQ(opened.error(), std::string("Invalid template preset file format\n") + c.problem);
  }
  // Decoding a value directly refuses it as any structure it does not accept.
  auto direct = deserializeTemplate(json::parse(fileWith(R"("pageSize":"tabloid")")));
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error(), "Invalid preset: preset structure validation failed");
}

TEST(PageFormatFile, ThePayloadCarriesPageSizeAndRulingBothWays) {
  TemplateDocument d = initialDocument();
  d.settings.pageSize = PageSize::A5;
  d.settings.ruling = everyMember();
  auto data = convertTemplateToBackend(buildTemplatePayload(d));
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(data->page_size, PageSize::A5);
  EXPECT_EQ(data->ruling, everyMember());
  const TemplateDocument back = documentFromBackend(*data);
  EXPECT_EQ(back.settings.pageSize, PageSize::A5);
  EXPECT_EQ(back.settings.ruling, everyMember());
}

// A change of paper or ruling is a change of the document: unsaved, and a step of the history.
TEST(PageFormatFile, PageSizeAndRulingCountAsChanges) {
  const TemplateDocument plain = initialDocument();
  TemplateDocument other = plain;
  other.settings.pageSize = PageSize::Legal;
  EXPECT_FALSE(deepEqual(plain, other));
  other = plain;
  other.settings.ruling.weight = 1;
  EXPECT_FALSE(deepEqual(plain, other));
  other = plain;
  other.settings.ruling.marginRule.color.g = 1;
  EXPECT_FALSE(deepEqual(plain, other));
  EXPECT_TRUE(deepEqual(plain, initialDocument()));
}

TEST(PositionBounds, FollowThePageSize) {
  const struct {
    PageSize size;
    double maxX, maxY;
  } cases[] = {{PageSize::A4, 170, 257}, {PageSize::Letter, 175.9, 239.4}, {PageSize::Legal, 175.9, 315.6},
               {PageSize::A5, 108, 170}, {PageSize::B5, 142, 217}};
  for (const auto& c : cases) {
    TemplateSettings s = initialTemplate();
    s.pageSize = c.size;
    const PositionBounds b = positionBounds(s);
    EXPECT_NEAR(b.maxX, c.maxX, 1e-9) << pageSizeName(c.size);
    EXPECT_NEAR(b.maxY, c.maxY, 1e-9) << pageSizeName(c.size);
    EXPECT_EQ(positionBounds(s.margins, c.size).maxY, b.maxY);
  }
  // Margins wider than A5 leave no room on it, though they would on A4.
  EXPECT_EQ(positionBounds(Margins{20, 20, 80, 80}, PageSize::A5).maxX, 0);
  EXPECT_EQ(positionBounds(Margins{20, 20, 80, 80}).maxX, 50);
}

// On other paper, elements keep their distance from the content area's top-left corner; what
// would leave the content area is moved inside.
TEST(PageChange, ElementsKeepTheirPlaceFromTheTopLeftCorner) {
  auto spacious = loadBuiltinPreset("spacious");
  ASSERT_TRUE(spacious.ok());
  TemplateDocument d = std::move(spacious).value();  // 237 mm of content height on A4; text at y 10
  QRCodeElement qr;
  qr.id = "qr-top";
  qr.options.data = "x";
  qr.options.size = 189;  // 50 mm
  qr.position = {100, 237 - 60};  // its top 10 mm below the content's top
  d.qrCodeElements.push_back(qr);
  ImageElement image;
  image.id = "image-1";
  image.width = 40;
  image.height = 30;
  image.position = {150, 0};  // on A4 it ends at 190 mm of a 160 mm wide content area
  d.imageElements.push_back(image);

  const struct {
    PageSize size;
    double textY, qrY, imageX, imageY;
    std::vector<ElementKind> moved;
  } cases[] = {
      // Legal: 295.6 mm of content, everything 58.6 mm higher up, the image moved in from the right.
      {PageSize::Legal, 68.6, 235.6, 125.9, 58.6, {ElementKind::Image}},
      // Letter: 219.4 mm; the text would be 7.6 mm below the content area.
      {PageSize::Letter, 0, 159.4, 125.9, 0, {ElementKind::Text, ElementKind::Image}},
      // A5: 150 x 98 mm; the image is as wide as it can be placed.
      {PageSize::A5, 0, 90, 58, 0, {ElementKind::Qr, ElementKind::Text, ElementKind::Image}},
      {PageSize::A4, 10, 177, 150, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(pageSizeName(c.size)));
    const PageSizeChange change = changePageSize(d, c.size);
    const TemplateDocument& out = change.document;
    EXPECT_EQ(out.settings.pageSize, c.size);
    EXPECT_NEAR(out.textElements[0].position.y, c.textY, 1e-9);
    EXPECT_EQ(out.textElements[0].position.x, 10);
    EXPECT_NEAR(out.qrCodeElements[0].position.y, c.qrY, 1e-9);
    EXPECT_NEAR(out.imageElements[0].position.x, c.imageX, 1e-9);
    EXPECT_NEAR(out.imageElements[0].position.y, c.imageY, 1e-9);
    std::vector<ElementKind> moved;
    for (const auto& m : change.moved) moved.push_back(m.ref.kind);
    EXPECT_EQ(moved, c.moved);
  }
  // Back to A4 from Legal: the same places as before.
  const TemplateDocument there = changePageSize(d, PageSize::Legal).document;
  const TemplateDocument back = changePageSize(there, PageSize::A4).document;
  EXPECT_NEAR(back.textElements[0].position.y, 10, 1e-9);
  EXPECT_NEAR(back.qrCodeElements[0].position.y, 177, 1e-9);
}
