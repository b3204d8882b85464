#include "ui/shell/widgets/main_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "ui/shell/shell.h"
#include "ui/shell/window_fit.h"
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
  // At most the screen's free area, down to 1024 x 640 (less only on a smaller screen).
  const QSize available = screen() ? screen()->availableGeometry().size() : QSize();
  setMinimumSize(leastWindowSize(available));
  m_startSize = startWindowSize(available);
  resize(m_startSize);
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

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_frameFitted) return;
  m_frameFitted = true;
  // The frame's size is known only after the window manager has put it on; give it a moment.
  QTimer::singleShot(100, this, &MainWindow::fitFrameToScreen);
}

void MainWindow::fitFrameToScreen() {
  // Only the size the window opened at: a size the user (or the window manager) has chosen since stays.
  if (!screen() || isMaximized() || isFullScreen() || size() != m_startSize) return;
  const QRect available = screen()->availableGeometry();
  const QSize frameExtra = frameGeometry().size() - size();
  // On a screen just the least size, the title bar's height comes off the least height.
  setMinimumSize(leastWindowSize(available.size() - frameExtra));
  const QSize target = size().boundedTo(available.size() - frameExtra).expandedTo(minimumSize());
  if (target != size()) resize(target);
  // And on screen: the title bar within reach.
  const QRect frame(frameGeometry().topLeft(), target + frameExtra);
  QPoint corner = frame.topLeft();
  corner.setX(std::clamp(corner.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width())));
  corner.setY(std::clamp(corner.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height())));
  if (corner != frame.topLeft()) move(corner);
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
