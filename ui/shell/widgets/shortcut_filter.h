#pragma once
// The main window's keyboard shortcuts, seen before any control gets the key: undo and redo
// everywhere, zoom and Delete/Backspace outside input fields, and the arrow keys by where the
// focus is (a text field keeps all four, another input keeps Left/Right, a drop-down none).

#include <QObject>
#include <QPointer>

class QWidget;

namespace linewright::ui {

class Shell;
enum class FocusKind;

// How the shortcuts see `widget` (null = nothing focused). A widget may name its kind in the
// dynamic property "focusKind" ("textEntry", "otherInput", "dropDown", "other").
FocusKind focusKindOf(const QWidget* widget);

class ShortcutFilter : public QObject {
  Q_OBJECT
 public:
  // Acts on keys whose focus lies inside `scope` while no modal dialog is open.
  ShortcutFilter(Shell& shell, QWidget* scope);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Shell& m_shell;
  QPointer<QWidget> m_scope;
};

}  // namespace linewright::ui
