// The paper editor: each control changes the page's size or ruling in one undo step, follows undo,
// and says when a smaller page moved elements inside.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include "tests/editors/editors_test_support.h"
#include "ui/editors/widgets/color_picker.h"
#include "ui/editors/widgets/paper_editor.h"
#include "ui/shell/shell.h"

namespace linewright::ui::testing {
namespace {

namespace doc = linewright::document;

TEST_F(EditorTest, PaperEditorChangesTheSizeAndTheRulingOneStepEach) {
  shell->add(ElementKind::Qr);
  PaperEditor editor(*shell, *i18n);
  editor.show();
  EXPECT_EQ(editor.pageSizeBox()->currentText(), "A4");
  EXPECT_EQ(editor.pageSizeBox()->accessibleName(), "Page size");
  EXPECT_EQ(editor.rulingBox()->itemText(3), "Handwriting practice");

  // A5 is too narrow for the centred code: it moves inside, and the editor says so.
  const std::size_t steps = shell->history().size();
  editor.pageSizeBox()->setCurrentIndex(3);
  emit editor.pageSizeBox()->activated(3);
  EXPECT_EQ(shell->document().settings.pageSize, doc::PageSize::A5);
  EXPECT_EQ(shell->history().size(), steps + 1);
  EXPECT_TRUE(editor.pageSizeNote().startsWith("Position clamped to valid range"));
  shell->undo();
  EXPECT_EQ(editor.pageSizeBox()->currentText(), "A4");

  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool(const doc::Ruling&)> holds;
  };
  const Case cases[] = {
      {"dot grid", [&] { editor.rulingBox()->setCurrentIndex(1); emit editor.rulingBox()->activated(1); },
       [](const doc::Ruling& r) { return r.kind == doc::RulingKind::DotGrid; }},
      {"dashed", [&] { editor.styleBox()->setCurrentIndex(1); emit editor.styleBox()->activated(1); },
       [](const doc::Ruling& r) { return r.style == doc::LineStyle::Dashed; }},
      {"weight 1.25 pt", [&] { editor.weightSlider()->setValue(125); },
       [](const doc::Ruling& r) { return r.weight == 1.25; }},
      {"light blue", [&] { editor.lineColor()->swatch(4)->click(); },
       [](const doc::Ruling& r) { return !(r.color == engine::RulingColor{}); }},
      {"margin rule", [&] { editor.marginRuleBox()->click(); },
       [](const doc::Ruling& r) { return r.marginRule.enabled; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const doc::Ruling before = shell->document().settings.ruling;
    c.act();
    EXPECT_TRUE(c.holds(shell->document().settings.ruling));
    // One undo step: undo gives back the ruling before it, redo the change.
    shell->undo();
    EXPECT_EQ(shell->document().settings.ruling, before);
    shell->redo();
    EXPECT_TRUE(c.holds(shell->document().settings.ruling));
  }
  // The margin rule's distance and colour show only while it is on; the distance is bounded by
  // the content area's width.
  EXPECT_TRUE(editor.marginDistanceSlider()->isVisible());
  EXPECT_EQ(editor.marginDistanceSlider()->maximum(), 170);
  editor.marginDistanceSlider()->setValue(30);
  EXPECT_EQ(shell->document().settings.ruling.marginRule.distance, 30);
  editor.marginRuleBox()->click();
  EXPECT_FALSE(editor.marginDistanceSlider()->isVisible());
  // Undo walks back through them, the controls following.
  shell->undo();
  shell->undo();
  EXPECT_TRUE(editor.marginRuleBox()->isChecked());
  EXPECT_EQ(editor.marginDistanceSlider()->value(), 20);
}

}  // namespace
}  // namespace linewright::ui::testing
