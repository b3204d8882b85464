#pragma once
// The application's one top-level window: "Linewright", 1200 x 800 at start and never smaller.
// Until start-up is over it shows only its background (the start-up screens draw over it); then
// the main view with the header, sidebars and canvas.

#include <QMainWindow>

namespace linewright::ui {

class I18n;
class InterfacePreferences;
class MainView;
class Shell;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent = nullptr);
  // Builds the main view (once) and shows it; returns it.
  MainView* showMainView();
  MainView* mainView() const { return m_view; }

  static constexpr int START_WIDTH = 1200, START_HEIGHT = 800;

 signals:
  void mainViewShown(linewright::ui::MainView* view);

 private:
  Shell& m_shell;
  I18n& m_i18n;
  InterfacePreferences& m_preferences;
  MainView* m_view = nullptr;
};

}  // namespace linewright::ui
