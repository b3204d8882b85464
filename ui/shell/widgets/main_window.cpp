#include "ui/shell/widgets/main_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "ui/shell/shell.h"
#include "ui/theme/widgets/logo.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/theme/widgets/keyboard_access.h"

namespace linewright::ui {

MainWindow::MainWindow(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent, Clock* clock)
    : QMainWindow(parent), m_shell(shell), m_i18n(i18n), m_preferences(preferences), m_clock(clock) {
  installKeyboardAccess();  // before any control exists: Qt keeps the first interface it makes
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Linewright"));
  // The icon files are read once the first frame is up; nothing shows the icon before that.
  QTimer::singleShot(100, this, [this] { setWindowIcon(applicationIcon()); });
  setMinimumSize(START_WIDTH, START_HEIGHT);
  resize(START_WIDTH, START_HEIGHT);
  auto* placeholder = new QWidget(this);
  placeholder->setObjectName(QStringLiteral("startupBackground"));
  setCentralWidget(placeholder);
  connect(&m_shell, &Shell::unsavedChangesChanged, this, &MainWindow::showUnsavedMark);
  showUnsavedMark(m_shell.hasUnsavedChanges());
}

void MainWindow::showUnsavedMark(bool unsaved) {
#ifdef Q_OS_MACOS
  setWindowTitle(QStringLiteral("Linewright[*]"));
  setWindowModified(unsaved);
#else
  setWindowTitle(unsaved ? QStringLiteral("\u2022 Linewright") : QStringLiteral("Linewright"));
#endif
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_closeGuard && !m_closeGuard()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

MainView* MainWindow::showMainView() {
  if (m_view) return m_view;
  m_view = new MainView(m_shell, m_i18n, m_preferences, this, m_clock);
  setCentralWidget(m_view);
  emit mainViewShown(m_view);
  return m_view;
}

}  // namespace linewright::ui
