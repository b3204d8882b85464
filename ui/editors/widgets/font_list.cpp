/*
 * Fills the font drop-down from AVAILABLE_FONTS. Each entry shows its label, keeps its value as
 * item data and uses its own face as the font role. A choice by the user emits fontChosen with
 * that value, and setFontValue and fontValue read and write the same item data.
 */
#include "ui/editors/widgets/font_list.h"

#include "document/font_catalogue.h"
#include "ui/canvas/screen_fonts.h"

namespace linewright::ui {

FontList::FontList(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("fontList"));
  setMaxVisibleItems(14);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(6);
  loadAllCustomFamilies();
  const int px = fontInfo().pixelSize() > 0 ? fontInfo().pixelSize() : 14;
  for (const auto& entry : document::AVAILABLE_FONTS()) {
    const QString value = QString::fromUtf8(entry.value.data(), qsizetype(entry.value.size()));
    addItem(QString::fromUtf8(entry.label.data(), qsizetype(entry.label.size())), value);
    // The item's own face: the list's delegate draws each entry with it.
    setItemData(count() - 1, screenFont(entry.value, px + 2), Qt::FontRole);
  }
  // activated fires only on a choice by the user, so setFontValue never emits fontChosen.
  connect(this, &QComboBox::activated, this, [this](int index) { emit fontChosen(itemData(index).toString()); });
}

void FontList::setFontValue(const QString& value) {
  int index = findData(value);
  if (index < 0) {
    addItem(value, value);
    index = count() - 1;
  }
  setCurrentIndex(index);
}

QString FontList::fontValue() const { return currentData().toString(); }

}  // namespace linewright::ui
