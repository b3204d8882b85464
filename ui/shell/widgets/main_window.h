#pragma once
// The application's one top-level window: "Linewright", 1200 x 800 at start and never smaller.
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

  static constexpr int START_WIDTH = 1200, START_HEIGHT = 800;

 signals:
  void mainViewShown(linewright::ui::MainView* view);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // "• Linewright" while the document has unsaved changes (macOS: the native mark instead).
  void showUnsavedMark(bool unsaved);

  Shell& m_shell;
  I18n& m_i18n;
  InterfacePreferences& m_preferences;
  Clock* m_clock;
  MainView* m_view = nullptr;
  std::function<bool()> m_closeGuard;
};

}  // namespace linewright::ui
