// The built-in presets and the edit history.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/builtin_presets.h"
#include "document/edit_history.h"
#include "document/template_guards.h"

using namespace linewright::document;

// Names come back in a fixed order. Each preset's JSON is written out with dump and parsed again
// as plain nlohmann::json, so validatePreset receives a value built from the preset's own text.
TEST(Presets, TableAndLoading) {
  EXPECT_EQ(getBuiltinPresetNames(), (std::vector<std::string>{"basic", "compact", "spacious"}));
  for (const auto& name : getBuiltinPresetNames()) {
    const auto preset = builtinPresetJson(name);
    ASSERT_TRUE(preset);
    EXPECT_TRUE(validatePreset(nlohmann::json::parse(preset->dump()))) << name;
  }
  const auto compact = loadBuiltinPreset("compact");
  ASSERT_TRUE(compact.ok()) << compact.error();
  EXPECT_EQ(compact->settings.lineSpacing, 8);
  EXPECT_EQ(compact->settings.margins.top, 15);
  EXPECT_EQ(compact->settings.margins.right, 15);
  // Both line offsets are optionals, and the compact preset leaves each of them unset.
  EXPECT_FALSE(compact->settings.lineStartOffset || compact->settings.lineEndOffset);
  EXPECT_FALSE(compact->watermark);
  EXPECT_TRUE(compact->textElements.empty() && compact->qrCodeElements.empty());

  const auto s1 = loadBuiltinPreset("spacious");
  const auto s2 = loadBuiltinPreset("spacious");
  ASSERT_TRUE(s1.ok() && s2.ok());
  EXPECT_EQ(s1->settings.margins.top, 30);
  EXPECT_EQ(s1->settings.margins.left, 25);
  ASSERT_EQ(s1->textElements.size(), 1u);
  const auto& t = s1->textElements[0];
  EXPECT_EQ(t.text, "Contact Information");
  EXPECT_EQ(t.font, "HelveticaBold");
  EXPECT_EQ(t.font_size, 14);
  EXPECT_EQ(t.position.x, 10);
  // The id starts with "text-", and a second load of the same preset gives a different id, so
  // every load makes a fresh element id.
  EXPECT_EQ(t.id.rfind("text-", 0), 0u);
  EXPECT_NE(t.id, s2->textElements[0].id);

  // An unknown name fails with a message that quotes it, and no metadata is found for it.
  const auto missing = loadBuiltinPreset("elegant");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Preset \"elegant\" not found");
  EXPECT_FALSE(getPresetMetadata("elegant"));
  const auto meta = getPresetMetadata("basic");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->description, "Basic template with standard margins and line spacing");
  EXPECT_EQ(meta->created, getPresetMetadata("spacious")->created);
}

namespace {
// Builds the initial document plus one text element with the fixed id "t", so snapshots in the
// history tests differ only by their text.
TemplateDocument withText(const std::string& text) {
  TemplateDocument d = initialDocument();
  TextElement t;
  t.id = "t";
  t.text = text;
  d.textElements.push_back(t);
  return d;
}
}  // namespace

// An EditHistory starts with one entry, so 60 saves make 61 entries. Capped at MAX_HISTORY_SIZE,
// the oldest eleven go and "11" becomes the first. Then 49 undos reach it, a 50th fails without
// moving, and 49 redos return to "60".
TEST(History, SixtyChangesKeepTheNewestFifty) {
  EditHistory h;
  EXPECT_FALSE(h.canUndo());
  for (int i = 1; i <= 60; ++i) h.save(withText(std::to_string(i)));
  EXPECT_EQ(h.size(), MAX_HISTORY_SIZE);
  EXPECT_EQ(h.current()->textElements[0].text, "60");
  for (int i = 0; i < 49; ++i) EXPECT_TRUE(h.undo());
  EXPECT_EQ(h.current()->textElements[0].text, "11");
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.undo());
  EXPECT_EQ(h.current()->textElements[0].text, "11");
  for (int i = 0; i < 49; ++i) EXPECT_TRUE(h.redo());
  EXPECT_FALSE(h.redo());
  EXPECT_EQ(h.current()->textElements[0].text, "60");
}

// Three saves after the starting entry give four entries. After two undos the current entry is
// "a"; saving "aX" drops "ab" and "abc", leaving the start, "a" and "aX".
TEST(History, ChangeAfterUndoDropsRedo) {
  EditHistory h;
  h.save(withText("a"));
  h.save(withText("ab"));
  h.save(withText("abc"));
  EXPECT_EQ(h.size(), 4u);
  h.undo();
  h.undo();
  h.save(withText("aX"));
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.size(), 3u);
  h.undo();
  EXPECT_EQ(h.current()->textElements[0].text, "a");
  h.undo();
  EXPECT_TRUE(h.current()->textElements.empty());
}

// Later edits of the live document leave the stored snapshot untouched: it keeps the default x of
// 10 and the 1000-byte buffer, through the same shared pointer the element was given.
TEST(History, SnapshotsAreIndependentAndShareBytes) {
  EditHistory h;
  TemplateDocument live = initialDocument();
  ImageElement img;
  img.id = "img";
  img.image_data = linewright::engine::makeBytes(std::vector<std::uint8_t>(1000, 7));
  live.imageElements.push_back(img);
  h.save(live);
  const Snapshot stored = h.current();
  live.imageElements[0].position.x = 99;
  live.imageElements[0].image_data = linewright::engine::makeBytes({1});
  EXPECT_EQ(stored->imageElements[0].position.x, 10);
  EXPECT_EQ(stored->imageElements[0].image_data->size(), 1000u);
  EXPECT_EQ(stored->imageElements[0].image_data, img.image_data);  // the same buffer, not a copy

  h.save(live);
  h.undo();
  h.redo();
  EXPECT_TRUE(deepEqual(*h.current(), live));
}

// restart leaves one entry with nothing to undo or redo, and a save equal to the current entry
// adds no step.
TEST(History, RestartApplyingAndEqualSaves) {
  EditHistory h;
  h.save(withText("a"));
  h.restart(withText("opened"));
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());
  EXPECT_EQ(h.size(), 1u);

  h.save(withText("opened"));  // no change: no step
  EXPECT_EQ(h.size(), 1u);
  h.save(withText("x"));
  h.undo();
  {
    // While an Applying guard lives, saves are not recorded: the write-back and a new document
    // both leave the index at 0 and keep the redo entry.
    EditHistory::Applying applying(h);
    h.save(*h.current());  // the write-back of the undone entry
    h.save(withText("during"));
  }
  EXPECT_EQ(h.index(), 0u);
  EXPECT_TRUE(h.canRedo());
  // With the guard gone, a save drops the redo entry "x", leaving two entries.
  h.save(withText("after"));
  EXPECT_EQ(h.size(), 2u);
  EXPECT_EQ(h.current()->textElements[0].text, "after");
}

// deepEqual counts NaN as equal to NaN, an unset optional as unlike a set one, and image bytes by
// content rather than by pointer. A null buffer against bytes, or an extra element, is a
// difference.
TEST(DeepEqual, Rules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TemplateDocument a = withText("x");
  TemplateDocument b = withText("x");
  EXPECT_TRUE(deepEqual(a, b));
  a.textElements[0].font_size = nan;
  b.textElements[0].font_size = nan;
  EXPECT_TRUE(deepEqual(a, b));
  a.settings.lineStartOffset.reset();
  EXPECT_FALSE(deepEqual(a, b));
  b.settings.lineStartOffset.reset();
  ImageElement ia, ib;
  ia.image_data = linewright::engine::makeBytes({1, 2, 3});
  ib.image_data = linewright::engine::makeBytes({1, 2, 3});
  a.imageElements.push_back(ia);
  b.imageElements.push_back(ib);
  EXPECT_TRUE(deepEqual(a, b));
  b.imageElements[0].image_data = linewright::engine::makeBytes({1, 2, 4});
  EXPECT_FALSE(deepEqual(a, b));
  b.imageElements[0].image_data = nullptr;
  EXPECT_FALSE(deepEqual(a, b));
  b.imageElements[0].image_data = ia.image_data;
  b.textElements.push_back(b.textElements[0]);
  EXPECT_FALSE(deepEqual(a, b));
}
