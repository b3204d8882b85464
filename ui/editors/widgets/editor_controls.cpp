#include "ui/editors/widgets/editor_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>

#include "ui/preferences/widgets/interface_preferences.h"

namespace linewright::ui {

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

void repolish(QWidget* widget) {
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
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
  hide();
}

void EditorMessage::showMessage(const QString& text, int ms) {
  setText(text);
  setToolTip(text + QStringLiteral(". Press Escape to dismiss"));
  setAccessibleName(text);
  m_shown = true;
  m_held = false;
  show();
  m_timer->stop();
  m_counting = false;
  if (ms > 0) startCountdown(ms);
}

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

int EditorMessage::remainingMs() const {
  if (!m_counting) return -1;
  if (m_held || !m_timer->isActive()) return int(m_remaining);
  return m_timer->remainingTime();
}

void EditorMessage::dismiss() {
  m_timer->stop();
  const bool was = m_shown;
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
  if (m_remaining <= 0) {
    dismiss();
    return;
  }
  m_since.start();
  m_timer->start(int(m_remaining));
}

// ---- NumberField ------------------------------------------------------------------------------

NumberField::NumberField(double step, QWidget* parent) : QLineEdit(parent), m_step(step) {}

void NumberField::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste) && m_paste) {
    m_paste(QApplication::clipboard()->text());
    return;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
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
  emit focusLeft();
}

}  // namespace linewright::ui
