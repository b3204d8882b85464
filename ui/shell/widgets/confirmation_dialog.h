#pragma once
// The shell's confirmation dialog: title, message, confirm and cancel buttons in the "warning" or
// "danger" style, over the dimmed window. Escape, a click outside the card or Cancel drop the
// pending action; Confirm runs it once. Focus starts on Confirm and stays inside while it is open.
// It is drawn inside the window (not a separate one), so it needs no window manager to take focus.

#include "ui/shell/widgets/window_overlay.h"

class QPushButton;

namespace linewright::ui {

class I18n;
class Shell;

class ConfirmationDialog : public WindowOverlay {
  Q_OBJECT
 public:
  ConfirmationDialog(Shell& shell, I18n& i18n, QWidget* window);
  QPushButton* confirmButton() const { return m_confirm; }
  QPushButton* cancelButton() const { return m_cancel; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void dismiss() override { reject(); }
  // Escape, Cancel and a click outside: the pending action is dropped.
  void reject();

 private:
  void showRequest();

  Shell& m_shell;
  I18n& m_i18n;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_cancel = nullptr;
};

}  // namespace linewright::ui
