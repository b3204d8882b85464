#pragma once
// Shown in place of the window's contents when building or updating them failed.

#include <QWidget>

namespace linewright::ui {

class RecoveryPanel : public QWidget {
  Q_OBJECT
 public:
  explicit RecoveryPanel(QWidget* parent = nullptr);

  // Writes "ErrorBoundary caught an error" with the failing part's path and the error to the log.
  static void logFailure(const QString& componentPath, const QString& errorName, const QString& errorMessage);

 signals:
  // Clear the failure and build the contents again, keeping the running interface.
  void tryAgain();
  // Restart the whole interface.
  void reload();
};

// Shown when the interface cannot build its contents at all.
class StartupFailureScreen : public QWidget {
  Q_OBJECT
 public:
  explicit StartupFailureScreen(QWidget* parent = nullptr);

 signals:
  void reload();
};

}  // namespace linewright::ui
