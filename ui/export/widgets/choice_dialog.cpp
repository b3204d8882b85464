/*
 * A full-window overlay that asks the question DocumentFlows holds as its pending choice and
 * reports the answer back by index. It starts hidden. Each choiceRequested rebuilds the title, the
 * message and one button per answer, then covers the window and shows itself. choiceClosed hides
 * it without answering and gives focus back to where it was before. Escape and clicks outside the
 * card answer with the request's escapeAnswer, but only when that value is non-negative. Key,
 * shortcut and Tab handling keep input inside the overlay, and a filter on the window keeps it the
 * window's size.
 */
#include "ui/export/widgets/choice_dialog.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/export/document_flows.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

// The dialog stays hidden until the first request. The outer layout centres the card, and the
// buttons row starts with a stretch, so answers added later line up at its far end.
ChoiceDialog::ChoiceDialog(DocumentFlows& flows, QWidget* window) : QWidget(window), m_flows(flows), m_window(window) {
  setObjectName(QStringLiteral("choiceDialog"));
  hide();
  auto* outer = new QVBoxLayout(this);
  outer->setAlignment(Qt::AlignCenter);
  m_card = new QFrame(this);
  m_card->setObjectName(QStringLiteral("choiceCard"));
  m_card->setProperty("role", QStringLiteral("dialog"));
  m_card->setMaximumWidth(measures::DIALOG_MAX_WIDTH);
  auto* shadow = new QGraphicsDropShadowEffect(m_card);
  shadow->setBlurRadius(25);
  shadow->setOffset(0, 20);
  shadow->setColor(QColor(0, 0, 0, 60));
  m_card->setGraphicsEffect(shadow);
  outer->addWidget(m_card);
  auto* column = new QVBoxLayout(m_card);
  column->setContentsMargins(measures::DIALOG_PADDING, measures::DIALOG_PADDING, measures::DIALOG_PADDING,
                             measures::DIALOG_PADDING);
  column->setSpacing(measures::spacing(3));
  m_title = new QLabel(m_card);
  m_title->setObjectName(QStringLiteral("choiceTitle"));
  m_title->setProperty("role", QStringLiteral("dialogTitle"));
  m_title->setWordWrap(true);
  QFont titleFont = m_title->font();
  titleFont.setPixelSize(measures::FONT_LG);
  titleFont.setWeight(QFont::DemiBold);
  m_title->setFont(titleFont);
  m_message = new QLabel(m_card);
  m_message->setObjectName(QStringLiteral("choiceMessage"));
  m_message->setProperty("role", QStringLiteral("dialogMessage"));
  m_message->setWordWrap(true);
  m_message->setTextFormat(Qt::PlainText);
  column->addWidget(m_title);
  column->addWidget(m_message);
  m_row = new QHBoxLayout();
  m_row->setSpacing(measures::DIALOG_BUTTON_GAP);
  m_row->addStretch(1);
  column->addLayout(m_row);

  // showRequest takes no arguments and reads the request from m_flows.pendingChoice() at the
  // moment the signal arrives.
  connect(&m_flows, &DocumentFlows::choiceRequested, this, &ChoiceDialog::showRequest);
  connect(&m_flows, &DocumentFlows::choiceClosed, this, &ChoiceDialog::closeQuietly);
  // The filter lets eventFilter follow the window's resizes; without it the overlay would keep the
  // size it had when it was shown.
  if (m_window) m_window->installEventFilter(this);
}

void ChoiceDialog::cover() {
  if (!m_window) return;
  // The overlay is a child of the window, so the window's rect() is exactly the area to cover.
  // raise() puts it above siblings created after it.
  setGeometry(m_window->rect());
  raise();
}

void ChoiceDialog::showRequest() {
  const auto& request = m_flows.pendingChoice();
  if (!request) return;
  // deleteLater keeps the old buttons alive until control returns to the event loop, so a button
  // whose click led here is not destroyed inside its own signal.
  for (QPushButton* b : m_buttons) b->deleteLater();
  m_buttons.clear();
  m_title->setText(request->title);
  m_message->setText(request->message);
  // Hiding an empty message removes the blank row and its spacing from the card.
  m_message->setVisible(!request->message.isEmpty());
  for (int i = 0; i < request->answers.size(); ++i) {
    auto* b = new QPushButton(request->answers[i], m_card);
    b->setObjectName(QStringLiteral("choiceAnswer%1").arg(i));
    // Only the last answer is the main one. For example, with answers {Discard, Cancel, Save},
    // Save gets the confirm role and is the default, and the other two get the cancel role.
    const bool main = i == request->answers.size() - 1;
    b->setProperty("role", main ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
    b->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
    b->setDefault(main);
    // Each button captures its own index, so the flow receives the position of the answer, never
    // its text.
    connect(b, &QPushButton::clicked, this, [this, i] { m_flows.answerChoice(i); });
    m_row->addWidget(b);
    m_buttons.push_back(b);
  }
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_message->text());
  // The return target is captured only on the first show. A second request while the dialog is
  // open would otherwise record one of the dialog's own buttons.
  if (!isVisible()) m_returnFocus = QApplication::focusWidget();
  setLayoutDirection(m_window ? m_window->layoutDirection() : layoutDirection());
  cover();
  show();
  // Focus starts on the default (last) answer, matching what Enter clicks when no button has
  // focus.
  if (!m_buttons.empty()) m_buttons.back()->setFocus(Qt::OtherFocusReason);
}

// This runs when the flow closes the choice itself, so no answer is sent. m_returnFocus is a
// QPointer and is null if that widget was deleted meanwhile.
void ChoiceDialog::closeQuietly() {
  if (!isVisible()) return;
  hide();
  if (m_returnFocus) m_returnFocus->setFocus(Qt::OtherFocusReason);
}

// A negative escapeAnswer means the question has no escape answer; Escape and outside clicks then
// do nothing.
void ChoiceDialog::escape() {
  const auto& request = m_flows.pendingChoice();
  if (request && request->escapeAnswer >= 0) m_flows.answerChoice(request->escapeAnswer);
}

void ChoiceDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The dim is darker on dark palettes. A window colour with lightness below 128 gives alpha 191;
  // a lighter one gives alpha 128.
  p.fillRect(rect(), QColor(0, 0, 0, palette().color(QPalette::Window).lightness() < 128 ? 191 : 128));
}

void ChoiceDialog::mousePressEvent(QMouseEvent* event) {
  // The card is a direct child, so its geometry and the event position share this widget's
  // coordinates.
  if (!m_card->geometry().contains(event->position().toPoint())) escape();
}

void ChoiceDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    escape();
    return;
  }
  // Enter clicks the focused answer if one has focus, and otherwise the default last answer.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    for (QPushButton* b : m_buttons) {
      if (b->hasFocus()) {
        b->click();
        return;
      }
    }
    if (!m_buttons.empty()) m_buttons.back()->click();
    return;
  }
  event->accept();  // nothing else reaches the window below
}

bool ChoiceDialog::event(QEvent* event) {
  // Accepting every ShortcutOverride makes keys arrive as key presses here instead of triggering
  // the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

// Focus cycles among the answer buttons only, and returning true keeps Qt from moving it out. If
// no button has focus, `at` stays 0. With three buttons and focus on index 2, Tab goes to (2+1)%3
// = 0; Shift+Tab from 0 goes to (0+2)%3 = 2.
bool ChoiceDialog::focusNextPrevChild(bool next) {
  if (m_buttons.empty()) return true;
  int at = 0;
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i]->hasFocus()) at = int(i);
  }
  const int count = int(m_buttons.size());
  m_buttons[std::size_t((at + (next ? 1 : count - 1)) % count)]->setFocus(next ? Qt::TabFocusReason
                                                                               : Qt::BacktabFocusReason);
  return true;
}

bool ChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
  // Resizes are followed only while the overlay is visible, because showRequest calls cover()
  // anyway before showing. The event always continues to the window.
  if (watched == m_window && isVisible() && event->type() == QEvent::Resize) cover();
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
