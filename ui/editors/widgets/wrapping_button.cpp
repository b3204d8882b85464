/*
 * Draws button captions over several lines and sets two widgets in a row that stacks when narrow.
 * Wrapping keeps the plain button's one-line size hint but reports a height for each width, taken
 * from wrapCaption over the width left after the button's chrome, and paints the wrapped lines in
 * place of the caption. PairRow places its two children itself: heightForWidth, layout requests
 * and resizes all go through widthsAt and sideBySideAt, so the height it reports and the geometry
 * it sets agree.
 */
#include "ui/editors/widgets/wrapping_button.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTextLayout>
#include <algorithm>
#include <type_traits>

namespace linewright::ui {

QStringList wrapCaption(const QString& text, const QFont& font, int width) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList out;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // QTextLine needs a positive width; anything less becomes 1 px, which puts each unbreakable
    // part on its own line.
    line.setLineWidth(std::max(1, width));
    out << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // Trimming at each break can leave empty lines; they are dropped, and an empty or all-space
  // caption comes back as the original text.
  out.removeAll(QString());
  return out.isEmpty() ? QStringList{text} : out;
}

void setWrappingSizePolicy(QWidget* button, QSizePolicy::Policy horizontal) {
  QSizePolicy policy(horizontal, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  button->setSizePolicy(policy);
}

template <class Button>
Wrapping<Button>::Wrapping(QWidget* parent) : Button(parent) {
  // A plain button never gets narrower than its caption; this one may, down to its widest word.
  setWrappingSizePolicy(this, QSizePolicy::Preferred);
}

template <class Button>
int Wrapping<Button>::chrome() const {
  // A 120 px one-line hint for a 90 px caption gives 30 px of chrome, so lines(200) wraps the
  // caption into 170 px; clamped at 0 for a hint narrower than the text.
  return std::max(0, Button::sizeHint().width() - this->fontMetrics().horizontalAdvance(this->text()));
}

template <class Button>
QStringList Wrapping<Button>::lines(int width) const {
  return wrapCaption(this->text(), this->font(), width - chrome());
}

template <class Button>
QSize Wrapping<Button>::sizeHint() const {
  return Button::sizeHint();
}

template <class Button>
int Wrapping<Button>::heightForWidth(int width) const {
  // Each line after the first adds one line spacing: three lines at 16 px spacing give the
  // one-line height plus 32.
  const qsizetype extra = std::max<qsizetype>(0, lines(width).size() - 1);
  return Button::sizeHint().height() + int(extra) * this->fontMetrics().lineSpacing();
}

template <class Button>
QSize Wrapping<Button>::minimumSizeHint() const {
  // Each unbreakable part on its own line gives the narrowest the caption can be.
  int widest = 0;
  for (const QString& part : wrapCaption(this->text(), this->font(), 1)) {
    widest = std::max(widest, this->fontMetrics().horizontalAdvance(part));
  }
  const int width = chrome() + widest;
  // Capped at the one-line hint, so a caption without break points asks for no more than the plain
  // button.
  return {std::min(width, Button::sizeHint().width()), heightForWidth(width)};
}

template <class Button>
void Wrapping<Button>::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const QString caption = lines(this->width()).join(QLatin1Char('\n'));
  if constexpr (std::is_same_v<Button, QToolButton>) {
    QStyleOptionToolButton option;
    this->initStyleOption(&option);
    option.text = caption;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
  } else {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    option.text = caption;
    // Push and check buttons share one option type but are drawn as different elements; a tool
    // button needs the complex control so its arrow part is drawn too.
    painter.drawControl(std::is_same_v<Button, QCheckBox> ? QStyle::CE_CheckBox : QStyle::CE_PushButton, option);
  }
}

namespace {

int heightAt(const QWidget* widget, int width) {
  return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

}  // namespace

PairRow::PairRow(QWidget* first, QWidget* second, bool equal, QWidget* parent, int spacing)
    : QWidget(parent), m_first(first), m_second(second), m_equal(equal), m_spacing(spacing) {
  first->setParent(this);
  second->setParent(this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

std::pair<int, int> PairRow::widthsAt(int width) const {
  const int room = width - m_spacing;
  // The first widget takes the odd pixel: a 209 px row with 8 px spacing leaves 201, split 101 and
  // 100.
  if (m_equal) return {room - room / 2, room / 2};
  // With 292 px of room, a preferred 80 and a first minimum of 150, the split is 212 and 80; with
  // a first minimum of 250 it is 250 and 42.
  const int second = std::min(m_second->sizeHint().width(), room - m_first->minimumSizeHint().width());
  return {room - second, second};
}

bool PairRow::sideBySideAt(int width) const {
  const auto [first, second] = widthsAt(width);
  return first >= m_first->minimumSizeHint().width() && second >= m_second->minimumSizeHint().width();
}

QSize PairRow::sizeHint() const {
  const QSize a = m_first->sizeHint(), b = m_second->sizeHint();
  const int width = m_equal ? 2 * std::max(a.width(), b.width()) + m_spacing : a.width() + m_spacing + b.width();
  return {width, heightForWidth(width)};
}

QSize PairRow::minimumSizeHint() const {
  const int width = std::max(m_first->minimumSizeHint().width(), m_second->minimumSizeHint().width());
  return {width, heightForWidth(width)};
}

int PairRow::heightForWidth(int width) const {
  if (sideBySideAt(width)) {
    const auto [first, second] = widthsAt(width);
    return std::max(heightAt(m_first, first), heightAt(m_second, second));
  }
  return heightAt(m_first, width) + m_spacing + heightAt(m_second, width);
}

bool PairRow::event(QEvent* event) {
  // A caption that changed asks its parent for a new layout.
  if (event->type() == QEvent::LayoutRequest) {
    // place() also runs at once, because a changed caption can change the heights or whether the
    // pair still fits side by side.
    updateGeometry();
    place();
  }
  return QWidget::event(event);
}

void PairRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void PairRow::place() {
  const int w = width();
  QRect first, second;
  if (sideBySideAt(w)) {
    const auto [a, b] = widthsAt(w);
    const int h = height();
    first = QRect(0, (h - heightAt(m_first, a)) / 2, a, heightAt(m_first, a));
    second = QRect(a + m_spacing, (h - heightAt(m_second, b)) / 2, b, heightAt(m_second, b));
  } else {
    first = QRect(0, 0, w, heightAt(m_first, w));
    second = QRect(0, first.height() + m_spacing, w, heightAt(m_second, w));
  }
  // visualRect mirrors both rectangles in a right-to-left layout so the first widget stays at the
  // start edge.
  m_first->setGeometry(QStyle::visualRect(layoutDirection(), rect(), first));
  m_second->setGeometry(QStyle::visualRect(layoutDirection(), rect(), second));
}

// These instantiations back the header's extern declarations; Wrapping's members are compiled only
// for these three buttons.
template class Wrapping<QPushButton>;
template class Wrapping<QCheckBox>;
template class Wrapping<QToolButton>;

}  // namespace linewright::ui
