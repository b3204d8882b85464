#pragma once
// Captions kept whole in narrow columns, in every language. Buttons whose caption goes on over more
// lines when the button is narrower than the caption: a push button, a check box and a tool button
// (its arrow kept beside the first line); the caption itself (text(), the accessible name) stays
// one line. And a row of two widgets that puts the second under the first when both do not fit.

#include <QCheckBox>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

namespace linewright::ui {

// `text` broken into lines of at most `width` px in `font` at the places the language allows
// (between words, between CJK characters); a word longer than `width` stays whole on its line.
QStringList wrapCaption(const QString& text, const QFont& font, int width);

// Sets `button`'s horizontal size policy; vertically it takes the height its lines need.
void setWrappingSizePolicy(QWidget* button, QSizePolicy::Policy horizontal);

template <class Button>
class Wrapping : public Button {
 public:
  explicit Wrapping(QWidget* parent = nullptr);

  // The caption on one line, as the plain button asks for it.
  QSize sizeHint() const override;
  // As narrow as the caption's widest unbreakable part, as tall as the lines it then takes.
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The caption's lines in a button `width` px wide.
  QStringList lines(int width) const;
  // The button's width besides its caption's (padding, frame, box or arrow), px.
  int chrome() const;
};

using WrappingPushButton = Wrapping<QPushButton>;
using WrappingCheckBox = Wrapping<QCheckBox>;
using WrappingToolButton = Wrapping<QToolButton>;

extern template class Wrapping<QPushButton>;
extern template class Wrapping<QCheckBox>;
extern template class Wrapping<QToolButton>;

// Two widgets side by side, from the start edge, when each gets at least its minimum width;
// otherwise the second under the first, both as wide as the row. `equal`: both take half the row
// side by side (two buttons of a pair); otherwise the second takes its preferred width and the
// first the rest (a heading and its toggle). The widgets become the row's children; `spacing` px
// lie between them, across or down.
class PairRow : public QWidget {
 public:
  PairRow(QWidget* first, QWidget* second, bool equal, QWidget* parent = nullptr, int spacing = 8);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // True when the widgets stand side by side at `width`.
  bool sideBySideAt(int width) const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The widths of the first and second widget side by side in a row `width` wide.
  std::pair<int, int> widthsAt(int width) const;
  void place();

  QWidget* m_first;
  QWidget* m_second;
  bool m_equal;
  int m_spacing;
};

}  // namespace linewright::ui
