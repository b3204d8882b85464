/*
 * Shared helpers and small widgets for editor panels. There are factories for labels and combo
 * boxes, and repolish and setRole for styling driven by properties. LiveText paints wrapped text
 * and grows by whole lines. PreviewPane centres either an image or a text. EditorMessage is a
 * timed message whose countdown pauses while the pointer is over it. NumberField is a line edit
 * that steps with the arrow keys, can route pastes to a hook, and reports Enter or focus loss as
 * focusLeft.
 */
#include "ui/editors/widgets/editor_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include "ui/i18n/i18n.h"
#include "ui/preferences/widgets/interface_preferences.h"

namespace linewright::ui {

// Without a preferences object, motion is not reduced.
bool editorsReduceMotion() {
  const InterfacePreferences* preferences = interfacePreferences();
  return preferences && preferences->systemReducedMotion();
}

QLabel* settingsLabel(QWidget* parent, const QString& objectName) {
  auto* label = new QLabel(parent);
  label->setProperty("role", QStringLiteral("settingsLabel"));
  label->setWordWrap(true);
  if (!objectName.isEmpty()) label->setObjectName(objectName);
  return label;
}

QComboBox* narrowComboBox(QWidget* parent, const QString& objectName) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(6);
  return list;
}

// Style sheets apply dynamic property selectors again only after unpolish and polish.
void repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
}

void setRole(QWidget* widget, const QString& role) {
  // An unchanged role skips the costly repolish.
  if (widget->property("role").toString() == role) return;
  widget->setProperty("role", role);
  repolish(widget);
}

// ---- LiveText ---------------------------------------------------------------------------------

LiveText::LiveText(const QString& role, QWidget* parent) : QLabel(parent) {
  // Width follows the layout, and height follows sizeHint, which fitLines keeps up to date.
  setProperty("role", role);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void LiveText::setLiveText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(text);
  fitLines();
  update();
}

// The rounded line count is (height + lineSpacing/2) / lineSpacing. For example, a 40 px bounding
// box with 16 px spacing gives (40+8)/16 = 3. Zero width or empty text counts as one line.
int LiveText::linesFor(int width) const {
  if (width <= 0 || m_text.isEmpty()) return 1;
  const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, width, 10000), int(Qt::TextWordWrap), m_text);
  return std::max(1, (bounds.height() + fontMetrics().lineSpacing() / 2) / fontMetrics().lineSpacing());
}

void LiveText::fitLines() {
  const int lines = linesFor(contentsRect().width());
  // Geometry is updated only when the line count changes, not on every resize.
  if (lines == m_lines) return;
  m_lines = lines;
  updateGeometry();
}

// The width is the whole text on one line; the height is the current line count times the line
// spacing.
QSize LiveText::sizeHint() const {
  const QMargins m = contentsMargins();
  return {fontMetrics().horizontalAdvance(m_text) + m.left() + m.right(),
          fontMetrics().lineSpacing() * m_lines + m.top() + m.bottom()};
}

// A minimum width of 0 lets layouts squeeze the text, which then wraps onto more lines.
QSize LiveText::minimumSizeHint() const { return {0, sizeHint().height()}; }

void LiveText::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fitLines();
}

// Paints m_text itself instead of QLabel's text, so setLiveText is the only way to change what
// shows.
void LiveText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), int(Qt::AlignLeading | Qt::AlignTop) | Qt::TextWordWrap, m_text);
}

// ---- PreviewPane ------------------------------------------------------------------------------

PreviewPane::PreviewPane(int height, QWidget* parent) : QLabel(parent), m_height(height) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void PreviewPane::showText(const QString& text) {
  // Returns early only when the same text is already shown with no image.
  if (m_pixmap.isNull() && text == m_text) return;
  m_pixmap = QPixmap();
  m_text = text;
  setAccessibleName(text);
  update();
}

void PreviewPane::showImage(const QPixmap& pixmap, const QString& accessibleName) {
  m_pixmap = pixmap;
  m_text.clear();
  setAccessibleName(accessibleName);
  update();
}

void PreviewPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = contentsRect();
  if (!m_pixmap.isNull()) {
    // The logical size keeps high-DPI pixmaps centred at their intended size, unscaled.
    const QSize size = m_pixmap.deviceIndependentSize().toSize();
    painter.drawPixmap(QRect(QPoint(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2), size), m_pixmap);
    return;
  }
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  // The text wraps and is centred inside a 4 px inset.
  painter.drawText(r.adjusted(4, 4, -4, -4), int(Qt::AlignCenter) | Qt::TextWordWrap, m_text);
}

// ---- EditorMessage ----------------------------------------------------------------------------

EditorMessage::EditorMessage(const QString& role, QWidget* parent) : QLabel(parent) {
  setProperty("role", role);
  setWordWrap(true);
  setTextInteractionFlags(Qt::NoTextInteraction);
  m_timer = new QTimer(this);
  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, &EditorMessage::expire);
  // Stays hidden until showMessage.
  hide();
}

// Every call clears the hold and any running countdown. An ms of zero or less leaves the message
// up until it is dismissed.
void EditorMessage::showMessage(const QString& text, int ms) {
  setText(text);
  setToolTip(lookUp(QStringLiteral("messages.escapeToDismiss"), {{QStringLiteral("message"), text}}));
  setAccessibleName(text);
  m_shown = true;
  m_held = false;
  show();
  m_timer->stop();
  m_counting = false;
  if (ms > 0) startCountdown(ms);
}

// Does nothing unless a message is shown. With reduced motion nothing counts down. While the
// pointer holds the message, the time is only stored and starts again on leave.
void EditorMessage::startCountdown(int ms) {
  if (!m_shown) return;
  m_remaining = ms;
  m_counting = true;
  if (editorsReduceMotion()) {
    m_counting = false;  // stays until dismissed
    return;
  }
  if (m_held) return;  // runs from the end of the hold
  m_since.start();
  m_timer->start(ms);
}

// Gives -1 when nothing counts down, and the stored time while the message is held or the timer is
// stopped.
int EditorMessage::remainingMs() const {
  if (!m_counting) return -1;
  if (m_held || !m_timer->isActive()) return int(m_remaining);
  return m_timer->remainingTime();
}

void EditorMessage::dismiss() {
  m_timer->stop();
  const bool was = m_shown;
  // dismissed is emitted only when a message was showing, so dismissing a hidden one is silent.
  m_shown = m_counting = m_held = false;
  clear();
  setToolTip(QString());
  hide();
  if (was) emit dismissed();
}

void EditorMessage::expire() { dismiss(); }

void EditorMessage::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (!m_shown || m_held) return;
  m_held = true;
  if (m_counting && m_timer->isActive()) {
    // The time already spent is taken off, and m_since then measures the hold itself.
    m_remaining -= m_since.elapsed();
    m_timer->stop();
  }
  m_since.start();
}

void EditorMessage::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (!m_held) return;
  m_held = false;
  if (!m_counting || editorsReduceMotion()) return;
  // The hold is taken off too: a held message never outlives its deadline by more than the hold.
  m_remaining -= m_since.elapsed();
  // For example, a 5000 ms message hovered after 2000 ms keeps 3000; a 1000 ms hover leaves 2000
  // to run.
  if (m_remaining <= 0) {
    dismiss();
    return;
  }
  m_since.start();
  m_timer->start(int(m_remaining));
}

// ---- NumberField ------------------------------------------------------------------------------

NumberField::NumberField(double step, QWidget* parent) : QLineEdit(parent), m_step(step) {}

void NumberField::setWidestValue(const QString& sample) {
  m_widest = sample;
  updateGeometry();
}

QSize NumberField::minimumSizeHint() const {
  const QSize base = QLineEdit::minimumSizeHint();
  if (m_widest.isEmpty()) return base;
  // What the frame, the style's padding and the margins take, measured on a wide field.
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The frame, padding and margins are measured on a 1000 px probe. For example, contents of 980
  // px give 20 + 4 = 24 px of chrome, and adding the widest sample's width gives the minimum.
  constexpr int PROBE = 1000;
  option.rect = QRect(0, 0, PROBE, base.height());
  const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
  const int chrome = PROBE - contents.width() + 4;  // and the field's own 2 px on each side
  return {std::max(base.width(), chrome + fontMetrics().horizontalAdvance(m_widest)), base.height()};
}

void NumberField::keyPressEvent(QKeyEvent* event) {
  // A paste hook, when set, takes the clipboard text instead of the normal paste.
  if (event->matches(QKeySequence::Paste) && m_paste) {
    m_paste(QApplication::clipboard()->text());
    return;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    // The text is left unchanged here; stepping is up to whoever listens, Up by +step and Down by
    // -step.
    emit stepped(event->key() == Qt::Key_Up ? m_step : -m_step);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter commits like leaving the field.
    emit focusLeft();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Emitted after the base handling, so listeners see the field already without focus.
  emit focusLeft();
}

}  // namespace linewright::ui
