#pragma once
// The application's objects for one run: preferences, language, the shell and the window, wired
// together. The start-up screens, the editors and the document flows plug in here.

#include <QObject>
#include <QString>
#include <memory>

class QApplication;

namespace linewright::ui {
class DocumentFlows;
class I18n;
class InterfacePreferences;
class MainWindow;
class MainView;
class Shell;
class StartupFlow;
}  // namespace linewright::ui

namespace linewright::app {

class Application : public QObject {
  Q_OBJECT
 public:
  explicit Application(QApplication& qtApp);
  ~Application() override;
  // Shows the window and runs the start-up sequence; `templatePath` (may be empty) opens once the
  // main view is up.
  void start(const QString& templatePath);

  ui::Shell& shell() const { return *m_shell; }
  ui::MainWindow& window() const { return *m_window; }
  // New, Open, presets, Save, Export, preview, the close question and restoring unsaved work.
  ui::DocumentFlows& flows() const { return *m_flows; }
  ui::InterfacePreferences& preferences() const { return *m_preferences; }
  // The start-up screens (null before start()).
  ui::StartupFlow* startup() const { return m_startup.get(); }

 private:
  void onMainViewShown(ui::MainView* view);
  void onStartupFinished();
  void openFromCommandLine();

  QApplication& m_qtApp;
  std::unique_ptr<ui::I18n> m_i18n;
  std::unique_ptr<ui::InterfacePreferences> m_preferences;
  std::unique_ptr<ui::Shell> m_shell;
  std::unique_ptr<ui::MainWindow> m_window;
  std::unique_ptr<ui::DocumentFlows> m_flows;
  std::unique_ptr<ui::StartupFlow> m_startup;
  QString m_templatePath;
};

}  // namespace linewright::app
