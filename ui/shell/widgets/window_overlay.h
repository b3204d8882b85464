#pragma once
// A dialog drawn inside the window rather than as a window of its own, so it needs no window
// manager to take the focus: a card with a title and a message over the dimmed window, covering
// it as it resizes. Window shortcuts below it are held back while it is open, and a click
// outside the card dismisses it. Subclasses add their buttons below the message.

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace linewright::ui {

class WindowOverlay : public QWidget {
  Q_OBJECT
 public:
  // `window` is covered; `name` prefixes the object names of the card, title and message
  // ("<name>Card", "<name>Title", "<name>Message").
  WindowOverlay(QWidget* window, const QString& name);
  QLabel* titleLabel() const { return m_title; }
  QLabel* messageLabel() const { return m_message; }
  QFrame* card() const { return m_card; }

 protected:
  // Shows the overlay over the window with the title and message as its accessible texts; the
  // focus it had is given back by closeOverlay().
  void openOverlay();
  // Hides it and gives the focus back; nothing when already hidden.
  void closeOverlay();
  // What a click outside the card does.
  virtual void dismiss() = 0;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QVBoxLayout* m_column = nullptr;  // the card's column: title, message, then the subclass's rows

 private:
  void cover();

  QPointer<QWidget> m_window;
  QPointer<QWidget> m_returnFocus;
  QFrame* m_card = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_message = nullptr;
  bool m_closing = false;
};

}  // namespace linewright::ui
