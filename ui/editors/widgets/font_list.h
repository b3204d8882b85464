#pragma once
// The font drop-down of the text editor: the 57 entries of AVAILABLE_FONTS in one flat list, each
// drawn in its own face (the 43 custom families from the program's font files).

#include <QComboBox>

namespace linewright::ui {

class FontList : public QComboBox {
  Q_OBJECT
 public:
  explicit FontList(QWidget* parent = nullptr);
  // Shows the entry of a stored value; an unknown value is added at the end, so it stays visible.
  void setFontValue(const QString& value);
  QString fontValue() const;

 signals:
  void fontChosen(const QString& value);
};

}  // namespace linewright::ui
