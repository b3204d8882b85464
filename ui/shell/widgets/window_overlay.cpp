/*
 * Builds a dialog card (a framed column with a word-wrapped title and a plain-text message under a
 * drop shadow) centred in a child widget of the window, hidden until openOverlay. openOverlay
 * records the focus, copies the window's direction and covers the window; the filter on the window
 * keeps it covering on each resize while shown. closeOverlay hides it and gives the focus back,
 * and a press on the dim area outside the card calls the subclass's dismiss().
 */
#include "ui/shell/widgets/window_overlay.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/measures.h"

namespace linewright::ui {

// Hidden from the start, so the overlay does not appear when the window itself is shown.
WindowOverlay::WindowOverlay(QWidget* window, const QString& name) : QWidget(window), m_window(window) {
  hide();
  auto* outer = new QVBoxLayout(this);
  outer->setAlignment(Qt::AlignCenter);
  m_card = new QFrame(this);
  m_card->setObjectName(name + QStringLiteral("Card"));
  m_card->setProperty("role", QStringLiteral("dialog"));
  m_card->setMaximumWidth(measures::DIALOG_MAX_WIDTH);
  auto* shadow = new QGraphicsDropShadowEffect(m_card);
  shadow->setBlurRadius(25);
  shadow->setOffset(0, 20);
  shadow->setColor(QColor(0, 0, 0, 60));
  m_card->setGraphicsEffect(shadow);
  outer->addWidget(m_card);
  m_column = new QVBoxLayout(m_card);
  m_column->setContentsMargins(measures::DIALOG_PADDING, measures::DIALOG_PADDING, measures::DIALOG_PADDING,
                               measures::DIALOG_PADDING);
  m_column->setSpacing(measures::spacing(3));
  m_title = new QLabel(m_card);
  m_title->setObjectName(name + QStringLiteral("Title"));
  m_title->setProperty("role", QStringLiteral("dialogTitle"));
  m_title->setWordWrap(true);
  m_message = new QLabel(m_card);
  m_message->setObjectName(name + QStringLiteral("Message"));
  m_message->setProperty("role", QStringLiteral("dialogMessage"));
  m_message->setWordWrap(true);
  // Plain text: a message carrying document data shows its characters as they are, never as
  // markup.
  m_message->setTextFormat(Qt::PlainText);
  m_column->addWidget(m_title);
  m_column->addWidget(m_message);
  // Watching the window lets eventFilter re-cover it on each resize.
  if (m_window) m_window->installEventFilter(this);
}

void WindowOverlay::cover() {
  if (!m_window) return;
  setGeometry(m_window->rect());
  // Raised so it lies above the window's other children, also ones created after the overlay.
  raise();
}

void WindowOverlay::openOverlay() {
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_message->text());
  // Recorded only when opening from hidden: opening again while shown keeps the focus from before
  // rather than a control in the card.
  if (!isVisible()) m_returnFocus = QApplication::focusWidget();
  // The window's direction is read at each opening, since it may have changed since construction.
  setLayoutDirection(m_window ? m_window->layoutDirection() : layoutDirection());
  // Title and message start at the interface's start edge, whatever script their first letter is in.
  const Qt::Alignment start = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
  m_title->setAlignment(start | Qt::AlignVCenter);
  m_message->setAlignment(start | Qt::AlignVCenter);
  cover();
  show();
}

void WindowOverlay::closeOverlay() {
  if (!isVisible() || m_closing) return;
  // The flag makes a nested call made during hide() return at once, so the focus is given back
  // only once.
  m_closing = true;
  hide();
  m_closing = false;
  // The QPointer is null if that widget was destroyed while the overlay was open; then no focus is
  // set.
  if (m_returnFocus) m_returnFocus->setFocus(Qt::OtherFocusReason);
}

void WindowOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Darker over a dark palette: alpha 191 when the window colour's lightness is under 128, else
  // 128.
  p.fillRect(rect(), QColor(0, 0, 0, palette().color(QPalette::Window).lightness() < 128 ? 191 : 128));
}

void WindowOverlay::mousePressEvent(QMouseEvent* event) {
  // The card is a child of the overlay, so its geometry and the press position share coordinates.
  if (!m_card->geometry().contains(event->position().toPoint())) dismiss();
}

bool WindowOverlay::event(QEvent* event) {
  // Escape belongs to the dialog while it is open, not to a window shortcut below it.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool WindowOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Returns the base result, so the window still handles its own resize.
  if (watched == m_window && isVisible() && event->type() == QEvent::Resize) cover();
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
