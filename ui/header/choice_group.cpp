/*
 * Builds a labelled row of checkable tool buttons that act as one exclusive choice. setChoices
 * creates buttons on demand and fills in their texts, setCurrent decides which one is checked, and
 * the event filter turns arrow, Space and Enter presses on the buttons into focus moves or
 * chosen() signals. Clicks and keys only report a choice; the checked button changes only through
 * setCurrent, and updateTabStops follows each change so that one button remains the tab stop.
 */
#include "ui/header/choice_group.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/header_scaling.h"

namespace linewright::ui {

ChoiceGroup::ChoiceGroup(ArrowKeys arrows, QWidget* parent) : QWidget(parent), m_arrows(arrows) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_label = new QLabel(this);
  m_label->setProperty("role", "settingsLabel");
  column->addWidget(m_label);
  m_frame = new QFrame(this);
  m_frame->setProperty("role", "choiceGroup");
  auto* row = new QHBoxLayout(m_frame);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  column->addWidget(m_frame);
}

void ChoiceGroup::setGroupLabel(const QString& label, const QString& tooltip) {
  m_label->setText(label);
  m_frame->setAccessibleName(label);
  setAccessibleName(label);
  m_frame->setToolTip(tooltip);
}

void ChoiceGroup::setChoices(const std::vector<Choice>& choices) {
  auto* row = static_cast<QHBoxLayout*>(m_frame->layout());
  // Buttons are only added, never removed; each is bound at creation to its position, which is
  // also its index in m_buttons.
  while (m_buttons.size() < choices.size()) {
    auto* button = new QToolButton(m_frame);
    button->setProperty("role", "choice");
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->installEventFilter(this);
    const int index = int(m_buttons.size());
    // A click always chooses; the checked state is ours to set, not the button's to toggle.
    connect(button, &QToolButton::clicked, this, [this, index] {
      // By now the checkable button has toggled itself; re-applying m_current undoes that before
      // listeners hear of the choice.
      setCurrent(m_current);
      emit chosen(index);
    });
    row->addWidget(button);
    m_buttons.push_back(button);
  }
  for (std::size_t i = 0; i < choices.size(); ++i) {
    QToolButton* button = m_buttons[i];
    button->setText(choices[i].label);
    button->setIcon(choices[i].icon);
    // Without an icon the button shows text only, so no empty icon space is reserved.
    button->setToolButtonStyle(choices[i].icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    button->setToolTip(choices[i].description);
    button->setAccessibleName(choices[i].label + QStringLiteral(" - ") + choices[i].description);
    button->setAccessibleDescription(choices[i].description);
  }
  // Re-applies the stored scale so newly made buttons get the same style, height and icon size as
  // the rest.
  setScale(m_scale);
  updateTabStops();
}

void ChoiceGroup::setCurrent(int index) {
  // Out-of-range indices clear the choice: with three buttons, setCurrent(5) leaves m_current at
  // -1 and every button unchecked.
  m_current = (index >= 0 && index < count()) ? index : -1;
  for (int i = 0; i < count(); ++i) m_buttons[std::size_t(i)]->setChecked(i == m_current);
  updateTabStops();
}

void ChoiceGroup::setScale(double scale) {
  m_scale = scale;
  const int fontPx = headerControlPx(scale);
  const QString sheet = headerControlSheet(scale);
  for (QToolButton* button : m_buttons) {
    button->setStyleSheet(sheet);
    button->setMinimumHeight(headerControlMinHeight(scale));
    button->setIconSize(QSize(fontPx + 2, fontPx + 2));
  }
  m_label->setStyleSheet(headerLabelSheet(scale));
}

void ChoiceGroup::updateTabStops() {
  // One roving tab stop: Tab reaches only the current button, or the first when none is current;
  // the others take focus by click or arrow key.
  const int stop = m_current >= 0 ? m_current : 0;
  for (int i = 0; i < count(); ++i) {
    m_buttons[std::size_t(i)]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

int ChoiceGroup::buttonIndex(QObject* button) const {
  for (int i = 0; i < count(); ++i) {
    if (m_buttons[std::size_t(i)] == button) return i;
  }
  return -1;
}

bool ChoiceGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int index = buttonIndex(watched);
  if (index < 0 || count() == 0) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  int target = -1;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      // Wraps around: with three buttons, Left on index 0 gives (0 - 1 + 3) % 3 = 2, and Right on
      // index 2 gives (2 + 1) % 3 = 0.
      target = (index - 1 + count()) % count();
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      target = (index + 1) % count();
      break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit chosen(index);
      // Consuming the key keeps the button from handling it as well.
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
  m_buttons[std::size_t(target)]->setFocus(Qt::TabFocusReason);
  if (m_arrows == ArrowKeys::MoveAndChoose) emit chosen(target);
  return true;
}

}  // namespace linewright::ui
