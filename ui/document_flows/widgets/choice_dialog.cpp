/*
 * Shows the pending question of DocumentFlows as buttons inside the window overlay and sends the
 * chosen index back through answerChoice. choiceRequested rebuilds the title, message and buttons,
 * and choiceClosed closes the overlay, so the dialog keeps no answer state of its own. Keys and
 * Tab are handled here so that Enter, Escape and focus stay among the buttons.
 */
#include "ui/document_flows/widgets/choice_dialog.h"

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

#include "ui/document_flows/document_flows.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

ChoiceDialog::ChoiceDialog(DocumentFlows& flows, QWidget* window)
    : WindowOverlay(window, QStringLiteral("choice")), m_flows(flows) {
  setObjectName(QStringLiteral("choiceDialog"));
  QFont titleFont = titleLabel()->font();
  titleFont.setPixelSize(measures::FONT_LG);
  titleFont.setWeight(QFont::DemiBold);
  titleLabel()->setFont(titleFont);
  m_row = new QHBoxLayout();
  m_row->setSpacing(measures::DIALOG_BUTTON_GAP);
  m_row->addStretch(1);
  m_column->addLayout(m_row);

  connect(&m_flows, &DocumentFlows::choiceRequested, this, &ChoiceDialog::showRequest);
  connect(&m_flows, &DocumentFlows::choiceClosed, this, &ChoiceDialog::closeOverlay);
}

void ChoiceDialog::showRequest() {
  const auto& request = m_flows.pendingChoice();
  if (!request) return;
  // Old buttons are removed with deleteLater, because this can run inside one of their own click
  // handlers when an answer's callback asks a new question.
  for (QPushButton* b : m_buttons) b->deleteLater();
  m_buttons.clear();
  titleLabel()->setText(request->title);
  messageLabel()->setText(request->message);
  messageLabel()->setVisible(!request->message.isEmpty());
  for (int i = 0; i < request->answers.size(); ++i) {
    auto* b = new QPushButton(request->answers[i], card());
    b->setObjectName(QStringLiteral("choiceAnswer%1").arg(i));
    // The last answer is the main one: it gets the confirm style and is the default, so with
    // Cancel, Discard, Save the Save button is the default.
    const bool main = i == request->answers.size() - 1;
    b->setProperty("role", main ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton"));
    b->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
    b->setDefault(main);
    // Each button sends its own index, which is copied into the lambda.
    connect(b, &QPushButton::clicked, this, [this, i] { m_flows.answerChoice(i); });
    m_row->addWidget(b);
    m_buttons.push_back(b);
  }
  openOverlay();
  // Focus starts on the default answer.
  if (!m_buttons.empty()) m_buttons.back()->setFocus(Qt::OtherFocusReason);
}

void ChoiceDialog::escape() {
  const auto& request = m_flows.pendingChoice();
  // A question whose escape answer is -1 ignores Escape and outside clicks, so it stays open until
  // a button is used.
  if (request && request->escapeAnswer >= 0) m_flows.answerChoice(request->escapeAnswer);
}

void ChoiceDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    escape();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter presses the focused button, or the last one when no button has focus.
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

bool ChoiceDialog::focusNextPrevChild(bool next) {
  // Returning true keeps focus from leaving the dialog. The search starts from the first button
  // when none has focus.
  if (m_buttons.empty()) return true;
  int at = 0;
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i]->hasFocus()) at = int(i);
  }
  const int count = int(m_buttons.size());
  // Adding count - 1 instead of subtracting 1 keeps the modulo non-negative: with three buttons
  // and focus on 0, Shift+Tab gives (0 + 2) % 3 = 2.
  m_buttons[std::size_t((at + (next ? 1 : count - 1)) % count)]->setFocus(next ? Qt::TabFocusReason
                                                                               : Qt::BacktabFocusReason);
  return true;
}

}  // namespace linewright::ui
