#pragma once
// The platform services on a real desktop: Qt's file dialogs, the document's reader and output
// writer for file access (the same rules as the command-line tool), the system's default
// application through QDesktopServices, Qt's standard folders.

#include <QPointer>
#include <QWidget>

#include "ui/platform/platform_services.h"

namespace linewright::ui {

class DesktopPlatformServices : public PlatformServices {
 public:
  // Dialogs are shown over `window` (may be null).
  explicit DesktopPlatformServices(QWidget* window = nullptr) : m_window(window) {}
  void setWindow(QWidget* window) { m_window = window; }

  std::optional<QString> saveFileDialog(const QString& title, const FileFilter& filter,
                                        const QString& proposedName) override;
  QStringList openFileDialog(const QString& title, const FileFilter& filter, bool multiple) override;
  Result<QByteArray> readFile(const QString& path) override;
  Status writeFile(const QString& path, const QByteArray& bytes) override;
  bool removeFile(const QString& path) override;
  bool exists(const QString& path) override;
  Status openWithDefaultApplication(const QString& target) override;
  OsInfo osInfo() const override;
  QString tempDir() const override;
  QString cacheDir() const override;
  QString dataDir() const override;

 private:
  QPointer<QWidget> m_window;
  QString m_lastFolder;
};

}  // namespace linewright::ui
