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
    : QWidget(window), m_shell(shell), m_i18n(i18n), m_window(window) {
  setObjectName(QStringLiteral("confirmationDialog"));
  setAccessibleDescription(QString());
  hide();
  auto* outer = new QVBoxLayout(this);
  outer->setAlignment(Qt::AlignCenter);
  m_card = new QFrame(this);
  m_card->setObjectName(QStringLiteral("confirmationCard"));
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
  m_title->setObjectName(QStringLiteral("confirmationTitle"));
  m_title->setProperty("role", QStringLiteral("dialogTitle"));
  m_title->setWordWrap(true);
  m_message = new QLabel(m_card);
  m_message->setObjectName(QStringLiteral("confirmationMessage"));
  m_message->setProperty("role", QStringLiteral("dialogMessage"));
  m_message->setWordWrap(true);
  m_message->setTextFormat(Qt::PlainText);
  column->addWidget(m_title);
  column->addWidget(m_message);
  auto* buttons = new QHBoxLayout();
  buttons->setSpacing(measures::DIALOG_BUTTON_GAP);
  buttons->addStretch(1);
  m_cancel = new QPushButton(m_card);
  m_cancel->setObjectName(QStringLiteral("confirmationCancel"));
  m_cancel->setProperty("role", QStringLiteral("cancelButton"));
  m_cancel->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
  m_confirm = new QPushButton(m_card);
  m_confirm->setObjectName(QStringLiteral("confirmationConfirm"));
  m_confirm->setProperty("role", QStringLiteral("confirmButton"));
  m_confirm->setMinimumWidth(measures::DIALOG_BUTTON_MIN_WIDTH);
  m_confirm->setDefault(true);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_confirm);
  column->addLayout(buttons);
  setTabOrder(m_confirm, m_cancel);

  connect(m_confirm, &QPushButton::clicked, this, [this] {
    closeQuietly();
    m_shell.confirmPending();
  });
  connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(&m_shell, &Shell::confirmationRequested, this, &ConfirmationDialog::showRequest);
  connect(&m_shell, &Shell::confirmationClosed, this, &ConfirmationDialog::closeQuietly);
  if (m_window) m_window->installEventFilter(this);
}

void ConfirmationDialog::cover() {
  if (!m_window) return;
  setGeometry(m_window->rect());
  raise();
}

void ConfirmationDialog::showRequest() {
  const auto& request = m_shell.pendingConfirmation();
  if (!request) return;
  m_title->setText(QString::fromStdString(request->title));
  m_message->setText(QString::fromStdString(request->message));
  m_confirm->setText(request->confirmLabel.empty() ? m_i18n.t(QStringLiteral("confirmationDialog.confirm"))
                                                   : QString::fromStdString(request->confirmLabel));
  m_cancel->setText(request->cancelLabel.empty() ? m_i18n.t(QStringLiteral("confirmationDialog.cancel"))
                                                 : QString::fromStdString(request->cancelLabel));
  const QString tone = request->style == ConfirmationStyle::Danger ? QStringLiteral("danger") : QStringLiteral("warning");
  m_confirm->setProperty("tone", tone);
  m_confirm->style()->unpolish(m_confirm);
  m_confirm->style()->polish(m_confirm);
  setAccessibleName(m_title->text());
  setAccessibleDescription(m_message->text());
  if (!isVisible()) m_returnFocus = QApplication::focusWidget();
  setLayoutDirection(m_window ? m_window->layoutDirection() : layoutDirection());
  cover();
  show();
  m_confirm->setFocus(Qt::OtherFocusReason);
}

void ConfirmationDialog::closeQuietly() {
  if (!isVisible() || m_closing) return;
  m_closing = true;
  hide();
  m_closing = false;
  if (m_returnFocus) m_returnFocus->setFocus(Qt::OtherFocusReason);
}

void ConfirmationDialog::reject() {
  closeQuietly();
  m_shell.cancelPending();
}

void ConfirmationDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, palette().color(QPalette::Window).lightness() < 128 ? 191 : 128));
}

void ConfirmationDialog::mousePressEvent(QMouseEvent* event) {
  if (!m_card->geometry().contains(event->position().toPoint())) reject();
}

void ConfirmationDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_cancel->hasFocus()) {
    m_confirm->click();
    return;
  }
  event->accept();  // nothing else reaches the window below
}

bool ConfirmationDialog::event(QEvent* event) {
  // Escape belongs to the dialog while it is open, not to a window shortcut below it.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool ConfirmationDialog::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab go round the two buttons only.
  QPushButton* order[] = {m_confirm, m_cancel};
  const int at = m_cancel->hasFocus() ? 1 : 0;
  order[1 - at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool ConfirmationDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window && isVisible() && event->type() == QEvent::Resize) cover();
  return QWidget::eventFilter(watched, event);
}

}  // namespace linewright::ui
