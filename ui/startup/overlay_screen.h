#pragma once
// The common ground of the language dialog, the start screen and the about dialog: a screen that
// fills the start-up overlay, keeps Tab and Shift+Tab inside its focus scope while it is open,
// and gives the keyboard focus back to where it was when it closes. Also the style sheet they
// share, built from the palette's roles.

#include <QPointer>
#include <QWidget>

namespace linewright::ui {

class Palette;

class OverlayScreen : public QWidget {
  Q_OBJECT
 public:
  explicit OverlayScreen(QWidget* parent = nullptr);

  // Shows the screen, remembers the focus and moves it to initialFocus().
  void open();
  // Hides the screen and returns the focus.
  void close();
  bool isOpen() const { return m_open; }

  // The palette roles the screen is drawn in.
  virtual void applyPalette(const Palette& palette);

 protected:
  virtual QWidget* initialFocus() = 0;
  // Tab cycles among the focusable widgets inside this one (the screen itself by default).
  virtual QWidget* focusScope() { return this; }
  virtual void opened() {}
  virtual void closed() {}

  bool focusNextPrevChild(bool next) override;

 private:
  QPointer<QWidget> m_returnFocus;
  bool m_open = false;
};

// Rules for the start-up dialogs, by object name and the "startupTone" / "startupText" properties.
QString startupDialogStyleSheet(const Palette& palette);

// Runs a fade (and an optional upward slide of `slidePx`) on `widget` over `ms`; ms 0 does nothing.
// The opacity effect is removed when the fade ends, so the widget draws normally afterwards.
void runEntrance(QWidget* widget, int ms, int slidePx = 0);

}  // namespace linewright::ui
