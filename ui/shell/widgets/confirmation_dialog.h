#pragma once
// The shell's confirmation dialog: title, message, confirm and cancel buttons in the "warning" or
// "danger" style, over the dimmed window. Escape, a click outside the card or Cancel drop the
// pending action; Confirm runs it once. Focus starts on Confirm and stays inside while it is open.
// It is drawn inside the window (not a separate one), so it needs no window manager to take focus.

#include <QWidget>
#include <QPointer>

class QLabel;
class QPushButton;
class QFrame;

namespace linewright::ui {

class I18n;
class Shell;

class ConfirmationDialog : public QWidget {
  Q_OBJECT
 public:
  ConfirmationDialog(Shell& shell, I18n& i18n, QWidget* window);
  QPushButton* confirmButton() const { return m_confirm; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* titleLabel() const { return m_title; }
  QLabel* messageLabel() const { return m_message; }
  QFrame* card() const { return m_card; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape, Cancel and a click outside: the pending action is dropped.
  void reject();

 private:
  void showRequest();
  void closeQuietly();
  void cover();

  Shell& m_shell;
  I18n& m_i18n;
  QPointer<QWidget> m_window;
  QPointer<QWidget> m_returnFocus;
  QFrame* m_card = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  QPushButton* m_confirm = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_closing = false;
};

}  // namespace linewright::ui
