// The page size and ruling members of generate_pdf's template argument.

#include <gtest/gtest.h>

#include "src/payload/json_text.h"
#include "src/payload/payload_reader.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

// parseJsonText records duplicate keys while parsing. Passing that set in lets
// readTemplateArgument refuse a repeated field. A JSON syntax error is handed back as it is.
Result<TemplateData> readTemplateText(const std::string& argsText) {
  auto parsed = parseJsonText(argsText);
  if (!parsed) return fail(parsed.error());
  return readTemplateArgument(ArgumentSource{parsed->value, &parsed->duplicateKeys}, "template", "generate_pdf");
}

// A template with 20 mm margins and `extra` members.
std::string withMembers(const std::string& extra) {
  // Extra members go after the margins inside the template object. For example, "page_size":"a5"
  // gives ...,"right":20},"page_size":"a5"}}.
  return R"({"template":{"line_spacing":10,"margins":{"top":20,"bottom":20,"left":20,"right":20})" +
         (extra.empty() ? "" : "," + extra) + "}}";
}

// An absent page_size and ruling, and ones set to null, both mean A4 with the default ruling.
TEST(PayloadPageFormat, AbsentMembersAreAnA4PageWithTheDefaultRuling) {
  auto t = readTemplateText(withMembers(""));
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->page_size, PageSize::A4);
  EXPECT_TRUE(t->ruling.isDefault());
  auto nulls = readTemplateText(withMembers(R"("page_size":null,"ruling":null)"));
  ASSERT_TRUE(nulls.ok()) << nulls.error();
  EXPECT_TRUE(nulls->ruling.isDefault());
}

// Every member of the page format is read, then written back with toJson and read again. Both
// reads must match.
TEST(PayloadPageFormat, ReadsEveryMemberAndWritesThemBack) {
  auto t = readTemplateText(withMembers(
      R"("page_size":"legal","ruling":{"kind":"handwriting","color":[10,20,30],"weight":1.25,"style":"dotted",)"
      R"("margin_rule":{"enabled":true,"distance":31.5,"color":[200,0,0]}})"));
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t->page_size, PageSize::Legal);
  const Ruling expected{RulingKind::Handwriting, {10, 20, 30}, 1.25, LineStyle::Dotted, {true, 31.5, {200, 0, 0}}};
  EXPECT_EQ(t->ruling, expected);

  // Built from a json value with no duplicate-key set, as an in-process caller would pass it.
  const json args = {{"template", toJson(*t)}};
  auto back = readTemplateArgument(ArgumentSource{args}, "template", "generate_pdf");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->page_size, PageSize::Legal);
  EXPECT_EQ(back->ruling, expected);

  // Members of the ruling left out keep their defaults.
  auto partial = readTemplateText(withMembers(R"("ruling":{"kind":"dots","margin_rule":{"enabled":true}})"));
  ASSERT_TRUE(partial.ok()) << partial.error();
  // A ruling that gives only kind dots and an enabled margin rule must equal the defaults with
  // just those two fields changed.
  Ruling dots;
  dots.kind = RulingKind::DotGrid;
  dots.marginRule.enabled = true;
  EXPECT_EQ(partial->ruling, dots);
}

// A template on a default page must write neither member, so its JSON has exactly the members it
// had before these two existed.
TEST(PayloadPageFormat, ADefaultPageWritesNoNewMember) {
  TemplateData t;
  t.line_spacing = 10;
  const json written = toJson(t);
  EXPECT_FALSE(written.contains("page_size"));
  EXPECT_FALSE(written.contains("ruling"));
}

struct RefusedCase {
  const char* name;
  const char* members;
  const char* detail;  // after "invalid args `template` for command `generate_pdf`: "
};

class PayloadPageFormatRefused : public ::testing::TestWithParam<RefusedCase> {};

// Each refusal must start with the argument and command prefix and then name the dotted path and
// the broken rule.
TEST_P(PayloadPageFormatRefused, NamesTheFieldAndTheRule) {
  auto t = readTemplateText(withMembers(GetParam().members));
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error(), std::string("invalid args `template` for command `generate_pdf`: ") + GetParam().detail);
}

// Capital A4 is refused, because variant names must match exactly. The weight 3 is reported as an
// integer and 0.1 as a floating point. On A5 the margin rule distance is capped at 148, the page
// width. The last argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadPageFormatRefused,
    ::testing::Values(
        RefusedCase{"page_size_unknown", R"("page_size":"tabloid")",
                    "page_size: unknown variant \"tabloid\", expected one of `a4`, `letter`, `legal`, `a5`, `b5`"},
        RefusedCase{"page_size_capital", R"("page_size":"A4")",
                    "page_size: unknown variant \"A4\", expected one of `a4`, `letter`, `legal`, `a5`, `b5`"},
        RefusedCase{"page_size_number", R"("page_size":4)",
                    "page_size: invalid type: integer `4`, expected variant identifier"},
        RefusedCase{"kind_unknown", R"("ruling":{"kind":"zigzag"})",
                    "ruling.kind: unknown variant \"zigzag\", expected one of `lines`, `dots`, `squares`, `handwriting`"},
        RefusedCase{"style_unknown", R"("ruling":{"style":"wavy"})",
                    "ruling.style: unknown variant \"wavy\", expected one of `solid`, `dashed`, `dotted`"},
        RefusedCase{"weight_too_thin", R"("ruling":{"weight":0.1})",
                    "ruling.weight: invalid value: floating point `0.1`, expected a number from 0.25 to 2"},
        RefusedCase{"weight_too_heavy", R"("ruling":{"weight":3})",
                    "ruling.weight: invalid value: integer `3`, expected a number from 0.25 to 2"},
        RefusedCase{"colour_fraction", R"("ruling":{"color":[0,0.5,0]})",
                    "ruling.color[1]: invalid type: floating point `0.5`, expected a whole number from 0 to 255"},
        RefusedCase{"rule_colour_256", R"("ruling":{"margin_rule":{"color":[256,0,0]}})",
                    "ruling.margin_rule.color[0]: invalid value: integer `256`, expected a whole number from 0 to 255"},
        RefusedCase{"rule_distance_off_the_page", R"("page_size":"a5","ruling":{"margin_rule":{"distance":150}})",
                    "ruling.margin_rule.distance: invalid value: integer `150`, expected a number from 0 to 148"},
        RefusedCase{"rule_enabled_text", R"("ruling":{"margin_rule":{"enabled":"yes"}})",
                    "ruling.margin_rule.enabled: invalid type: string \"yes\", expected a boolean"},
        RefusedCase{"ruling_list", R"("ruling":[])", "ruling: invalid type: sequence, expected struct Ruling"},
        RefusedCase{"duplicate_kind", R"("ruling":{"kind":"dots","kind":"lines"})", "ruling: duplicate field `kind`"}),
    [](const auto& info) { return std::string(info.param.name); });

// The margins are held to the page they are on: what is too wide for A5 fits on Letter.
TEST(PayloadPageFormat, MarginsAreMeasuredAgainstThePageSize) {
  // On A5 (148 × 210 mm), left 80 + right 70 = 150 is too wide, and top 100 + bottom 111 = 211 is
  // too tall. A single left margin of 149 is refused as out of range before any sum is checked.
  // The side margins 110 + 105 = 215 pass on Letter but fail against A4's 210. Top and bottom 160
  // + 160 pass on Legal, while 130 + 130 = 260 exceeds B5's 257.
  const struct {
    const char* size;
    const char* margins;
    const char* detail;  // nullptr: accepted
  } cases[] = {
      {"a5", R"({"top":20,"bottom":20,"left":80,"right":70})",
       "margins: left (80 mm) and right (70 mm) together exceed the page width (148 mm)"},
      {"a5", R"({"top":100,"bottom":111,"left":20,"right":20})",
       "margins: top (100 mm) and bottom (111 mm) together exceed the page height (210 mm)"},
      {"a5", R"({"top":20,"bottom":20,"left":149,"right":0})",
       "margins.left: invalid value: integer `149`, expected a number from 0 to 148"},
      {"letter", R"({"top":20,"bottom":20,"left":110,"right":105})", nullptr},
      {"a4", R"({"top":20,"bottom":20,"left":110,"right":105})",
       "margins: left (110 mm) and right (105 mm) together exceed the page width (210 mm)"},
      {"legal", R"({"top":160,"bottom":160,"left":20,"right":20})", nullptr},
      {"b5", R"({"top":130,"bottom":130,"left":20,"right":20})",
       "margins: top (130 mm) and bottom (130 mm) together exceed the page height (257 mm)"},
  };
  for (const auto& c : cases) {
    // page_size is written before the margins here, yet the margins must still be judged against
    // it.
    auto t = readTemplateText(std::string(R"({"template":{"page_size":")") + c.size + R"(","line_spacing":10,"margins":)" +
                              c.margins + "}}");
    if (!c.detail) {
      EXPECT_TRUE(t.ok()) << c.size << ": " << t.error();
    } else {
      ASSERT_FALSE(t.ok()) << c.size << " " << c.margins;
      EXPECT_EQ(t.error(), std::string("invalid args `template` for command `generate_pdf`: ") + c.detail);
    }
  }
}

}  // namespace
}  // namespace linewright::engine
