/*
 * Turns key presses inside the main window into shell commands before the focused control sees
 * them. focusKindOf sorts the focused widget into a kind, first by its "focusKind" property and
 * then by its Qt class. The filter, installed on the whole application, packs each key into a
 * KeyStroke and lets decideShortcut choose an action from the stroke, that kind and whether
 * anything is selected. For a ShortcutOverride it only claims the key; the KeyPress that follows
 * runs the action on the Shell.
 */
#include "ui/shell/widgets/shortcut_filter.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

#include "ui/shell/shell.h"
#include "ui/shell/shell_rules.h"

namespace linewright::ui {

// The property wins over the class, so a widget can choose its own kind; an empty or unknown
// property value falls through to the class checks below.
FocusKind focusKindOf(const QWidget* w) {
  if (!w) return FocusKind::Other;
  const QString named = w->property("focusKind").toString();
  if (named == QLatin1String("textEntry")) return FocusKind::TextEntry;
  if (named == QLatin1String("otherInput")) return FocusKind::OtherInput;
  if (named == QLatin1String("dropDown")) return FocusKind::DropDown;
  if (named == QLatin1String("other")) return FocusKind::Other;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
    return FocusKind::TextEntry;
  // An editable combo box takes typed text, so it counts as a text entry; a read-only one counts
  // as a drop-down.
  if (const auto* combo = qobject_cast<const QComboBox*>(w))
    return combo->isEditable() ? FocusKind::TextEntry : FocusKind::DropDown;
  if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
      qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
    return FocusKind::OtherInput;
  return FocusKind::Other;
}

// Parented to the scope so it goes with it, and installed on qApp so it sees every key event
// whichever widget receives it.
ShortcutFilter::ShortcutFilter(Shell& shell, QWidget* scope) : QObject(scope), m_shell(shell), m_scope(scope) {
  qApp->installEventFilter(this);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event) {
  // A key reaches the filter first as a ShortcutOverride and then as a KeyPress; all other events
  // pass untouched.
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  // Stands aside while the scope is gone or hidden, while a modal dialog or popup is active, or
  // while the shell waits on a confirmation.
  if (!m_scope || !m_scope->isVisible() || QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
      m_shell.pendingConfirmation())
    return false;
  QWidget* focus = QApplication::focusWidget();
  auto* target = qobject_cast<QWidget*>(watched);
  // Every key event passes the filter once per receiver on its way up; act on the first only.
  if (!target || target != (focus ? focus : m_scope->window())) return false;
  // Focus in a widget outside the scope, such as another top-level window, is not this filter's.
  if (focus && focus != m_scope && !m_scope->isAncestorOf(focus)) return false;
  if (!focus && m_scope->window() != target) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  KeyStroke stroke;
  stroke.key = key->key();
  const Qt::KeyboardModifiers mods = key->modifiers();
  stroke.control = mods.testFlag(Qt::ControlModifier);
  stroke.meta = mods.testFlag(Qt::MetaModifier);
  stroke.shift = mods.testFlag(Qt::ShiftModifier);
  stroke.alt = mods.testFlag(Qt::AltModifier);
  // The last argument tells decideShortcut whether any element is selected.
  const KeyDecision decision =
      decideShortcut(stroke, focusKindOf(focus), m_shell.selection().kind != ElementKind::None);
  if (decision.action == ShortcutAction::None) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the key so a control's own shortcut (a field's Ctrl+Z) does not take it first.
    if (decision.consume) event->accept();
    // Returning false lets the override go on; the accepted flag alone tells Qt to deliver the key
    // as a KeyPress instead of firing a shortcut.
    return false;
  }
  switch (decision.action) {
    case ShortcutAction::Undo: m_shell.undo(); break;
    case ShortcutAction::Redo: m_shell.redo(); break;
    case ShortcutAction::ZoomIn: m_shell.zoomIn(); break;
    case ShortcutAction::ZoomOut: m_shell.zoomOut(); break;
    case ShortcutAction::ZoomReset: m_shell.zoomReset(); break;
    case ShortcutAction::Delete: m_shell.deleteSelected(); break;
    case ShortcutAction::Nudge: m_shell.nudgeSelected(decision.dx, decision.dy); break;
    case ShortcutAction::None: break;
  }
  // A consumed key stops here; otherwise the focused control still gets it after the action has
  // run.
  return decision.consume;
}

}  // namespace linewright::ui
