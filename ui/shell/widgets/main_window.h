#pragma once
// The application's one top-level window: "Linewright", 1200 x 800 at start where the screen has
// room (at most the screen's free area), and never smaller than 1024 x 640.
// Until start-up is over it shows only its background (the start-up screens draw over it); then
// the main view with the header, sidebars and canvas.

#include <QMainWindow>
#include <functional>

namespace linewright::ui {

class Clock;
class I18n;
class InterfacePreferences;
class MainView;
class Shell;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `clock`: the time the window's timed rules read (the real clock when null).
  MainWindow(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent = nullptr,
             Clock* clock = nullptr);
  // Builds the main view (once) and shows it; returns it.
  MainView* showMainView();
  MainView* mainView() const { return m_view; }

  // Asked before the window closes; false keeps it open (the guard then asks the user and closes
  // the window itself once it may). None: the window always closes.
  void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

 signals:
  void mainViewShown(linewright::ui::MainView* view);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // "• Linewright" while the document has unsaved changes (macOS: the native mark instead).
  void showUnsavedMark(bool unsaved);
  // Once the window manager has framed the window: makes the frame too fit the screen's free area.
  void fitFrameToScreen();

  Shell& m_shell;
  I18n& m_i18n;
  InterfacePreferences& m_preferences;
  Clock* m_clock;
  MainView* m_view = nullptr;
  std::function<bool()> m_closeGuard;
  bool m_frameFitted = false;
  QSize m_startSize;
};

}  // namespace linewright::ui
