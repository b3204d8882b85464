/*
 * Shows the Shell's pending confirmation as an overlay inside the window and reports the user's
 * answer back to the Shell. The Shell's confirmationRequested signal makes showRequest fill the
 * texts from pendingConfirmation and open the overlay. Confirm closes the overlay and calls
 * confirmPending, while Escape, Cancel and dismiss all go through reject, which closes it and
 * calls cancelPending. The Shell's confirmationClosed signal closes the overlay from the Shell's
 * side.
 */
#include "ui/shell/widgets/confirmation_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

ConfirmationDialog::ConfirmationDialog(Shell& shell, I18n& i18n, QWidget* window)
    : WindowOverlay(window, QStringLiteral("confirmation")), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("confirmationDialog"));
  setAccessibleDescription(QString());
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(measures::DIALOG_BUTTON_GAP);
  buttons->addStretch(1);
  m_cancel = new QPushButton(card());
  m_cancel->setObjectName(QStringLiteral("confirmationCancel"));
  m_cancel->setProperty("role", QStringLiteral("cancelButton"));
  m_cancel->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
  m_confirm = new QPushButton(card());
  m_confirm->setObjectName(QStringLiteral("confirmationConfirm"));
  m_confirm->setProperty("role", QStringLiteral("confirmButton"));
  m_confirm->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
  // Confirm is the default button and the first tab stop, even though the layout places it to the
  // right of Cancel.
  m_confirm->setDefault(true);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_confirm);
  m_column->addLayout(buttons);
  setTabOrder(m_confirm, m_cancel);

  connect(m_confirm, &QPushButton::clicked, this, [this] {
    // The overlay closes before confirmPending runs, so the pending action runs with the dialog
    // already closed.
    closeOverlay();
    m_shell.confirmPending();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(&m_shell, &Shell::confirmationRequested, this, &ConfirmationDialog::showRequest);
  connect(&m_shell, &Shell::confirmationClosed, this, &ConfirmationDialog::closeOverlay);
}

void ConfirmationDialog::showRequest() {
  const auto& request = m_shell.pendingConfirmation();
  if (!request) return;
  titleLabel()->setText(QString::fromStdString(request->title));
  messageLabel()->setText(QString::fromStdString(request->message));
  // An empty button label falls back to a catalogue text that is looked up now, so it follows the
  // current language.
  m_confirm->setText(request->confirmLabel.empty() ? m_i18n.t(QStringLiteral("confirmationDialog.confirm"))
                                                   : QString::fromStdString(request->confirmLabel));
  m_cancel->setText(request->cancelLabel.empty() ? m_i18n.t(QStringLiteral("confirmationDialog.cancel"))
                                                 : QString::fromStdString(request->cancelLabel));
  const QString tone = request->style == ConfirmationStyle::Danger ? QStringLiteral("danger") : QStringLiteral("warning");
  m_confirm->setProperty("tone", tone);
  // Unpolish and polish make the style re-read the changed "tone" property; without them, a style
  // sheet keyed on that property would keep the previous look.
  m_confirm->style()->unpolish(m_confirm);
  m_confirm->style()->polish(m_confirm);
  openOverlay();
  m_confirm->setFocus(Qt::OtherFocusReason);
}

void ConfirmationDialog::reject() {
  closeOverlay();
  m_shell.cancelPending();
}

void ConfirmationDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  // Enter confirms unless Cancel has focus; with Cancel focused the key is only accepted below, so
  // it does not confirm.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_cancel->hasFocus()) {
    m_confirm->click();
    return;
  }
  event->accept();  // nothing else reaches the window below
}

bool ConfirmationDialog::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab go round the two buttons only.
  QPushButton* order[] = {m_confirm, m_cancel};
  // Any focus other than Cancel counts as Confirm, so Tab always lands on the other button; with
  // two stops, next and previous reach the same target and differ only in the focus reason.
  const int at = m_cancel->hasFocus() ? 1 : 0;
  order[1 - at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace linewright::ui
