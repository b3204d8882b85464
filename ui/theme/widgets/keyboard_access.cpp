#include "ui/theme/widgets/keyboard_access.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>

namespace linewright::ui {

namespace {

QString withoutMnemonic(QString text) {
  // "&Save" -> "Save", "R&&D" -> "R&D"
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// A button as assistive tools see it. Every action clicks it, so an action never changes the
// checked state without the click that the program listens to.
class ButtonAccessible : public QAccessibleWidget {
 public:
  explicit ButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

  static QAccessible::Role roleOf(QAbstractButton* b) {
    if (!b->isCheckable()) return QAccessible::Button;
    return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
  }

  QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }

  QAccessible::Role role() const override { return roleOf(button()); }

  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = withoutMnemonic(button()->text());
    if (t == QAccessible::Accelerator && s.isEmpty() && !button()->shortcut().isEmpty())
      s = button()->shortcut().toString(QKeySequence::NativeText);
    return s;
  }

  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    QAbstractButton* b = button();
    if (b->isCheckable()) st.checkable = true;
    if (b->isChecked()) st.checked = true;
    if (b->isDown()) st.pressed = true;
    if (auto* push = qobject_cast<QPushButton*>(b); push && push->isDefault()) st.defaultButton = true;
    return st;
  }

  QStringList actionNames() const override {
    if (!widget()->isEnabled()) return {};
    return button()->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
  }

  void doAction(const QString& name) override {
    if (!widget()->isEnabled()) return;
    if (name == pressAction() || name == toggleAction()) button()->click();
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction() && !button()->shortcut().isEmpty())
      return {button()->shortcut().toString(QKeySequence::NativeText)};
    return {};
  }
};

// A drop-down list, named by its accessible name when it has one. On this platform Qt names a combo box
// after its current text and drops the name the program gave it, so a screen reader would say
// "Choose preset" instead of what the control is for; here the name is the given one and the
// current text is the value.
class NamedComboAccessible : public QAccessibleWidget {
 public:
  explicit NamedComboAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
  QComboBox* box() const { return static_cast<QComboBox*>(object()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return box()->currentText();
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = box()->currentText();
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State st = QAccessibleWidget::state();
    st.expandable = true;
    st.expanded = box()->view() && box()->view()->isVisible();
    st.editable = box()->isEditable();
    return st;
  }
  QStringList actionNames() const override {
    if (!widget()->isEnabled()) return {};
    return {showMenuAction(), pressAction()};
  }
  void doAction(const QString& name) override {
    if (!widget()->isEnabled()) return;
    if (name == showMenuAction() || name == pressAction()) box()->showPopup();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
  // (Every combo box: the interface is made once, often before the program has named the box.)
  if (auto* box = qobject_cast<QComboBox*>(object)) return new NamedComboAccessible(box);
  auto* button = qobject_cast<QAbstractButton*>(object);
  if (!button || !object->isWidgetType()) return nullptr;
  // Qt's own interface for a tool button with a menu offers "show menu"; keep it.
  if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->menu()) return nullptr;
  if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu()) return nullptr;
  return new ButtonAccessible(button);
}

// Enter on a focused button clicks it (Qt gives buttons only Space).
class EnterActivatesButtons : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (key->isAutoRepeat()) return true;
    if (auto* push = qobject_cast<QPushButton*>(button); push && push->menu()) {
      push->showMenu();
      return true;
    }
    button->click();
    return true;
  }
};

// Keyboard focus inside a scroll area's contents scrolls it into view (each enclosing area).
void scrollIntoView(QWidget* now) {
  if (!now) return;
  for (QWidget* w = now->parentWidget(); w; w = w->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(w);
    if (area && area->widget() && area->widget()->isAncestorOf(now)) area->ensureWidgetVisible(now, 8, 8);
  }
}

}  // namespace

void installKeyboardAccess() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  QAccessible::installFactory(controlFactory);
  qApp->installEventFilter(new EnterActivatesButtons(qApp));
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    // Once the events of the move are done: a focused field may change its own size first.
    QTimer::singleShot(0, now, [w = QPointer<QWidget>(now)] {
      if (w && w->hasFocus()) scrollIntoView(w);
    });
  });
}

QList<QWidget*> readingOrder(QWidget* region, bool rightToLeft) {
  struct Stop {
    QWidget* widget;
    QRect rect;  // in the region's coordinates
  };
  std::vector<Stop> stops;
  auto consider = [&](QWidget* w) {
    if (!w->isVisible() || !w->isEnabled() || w->focusProxy()) return;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) return;
    stops.push_back({w, QRect(w->mapTo(region, QPoint(0, 0)), w->size())});
  };
  consider(region);
  for (QWidget* w : region->findChildren<QWidget*>()) consider(w);

  // A control nearly as tall as the region (a resize bar along its edge, the canvas) belongs to no
  // row: it comes after the rows, in the order of its edge.
  std::vector<Stop> tall;
  const int tallFrom = std::max(1, region->height() * 3 / 4);
  for (auto it = stops.begin(); it != stops.end();) {
    if (it->rect.height() > tallFrom) {
      tall.push_back(*it);
      it = stops.erase(it);
    } else {
      ++it;
    }
  }
  std::stable_sort(tall.begin(), tall.end(), [rightToLeft](const Stop& a, const Stop& b) {
    return rightToLeft ? a.rect.right() > b.rect.right() : a.rect.left() < b.rect.left();
  });

  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
  });
  QList<QWidget*> order;
  for (std::size_t i = 0; i < stops.size();) {
    // A row: the widgets that start above the first one's vertical middle.
    const int rowEnd = stops[i].rect.top() + std::max(1, stops[i].rect.height() / 2);
    std::size_t j = i + 1;
    while (j < stops.size() && stops[j].rect.top() < rowEnd) ++j;
    std::stable_sort(stops.begin() + std::ptrdiff_t(i), stops.begin() + std::ptrdiff_t(j),
                     [rightToLeft](const Stop& a, const Stop& b) {
                       return rightToLeft ? a.rect.right() > b.rect.right() : a.rect.left() < b.rect.left();
                     });
    for (std::size_t k = i; k < j; ++k) order.push_back(stops[k].widget);
    i = j;
  }
  for (const Stop& stop : tall) order.push_back(stop.widget);
  return order;
}

}  // namespace linewright::ui
