#include "ui/platform/widgets/desktop_platform_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace linewright::ui {

namespace {

QString filterText(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
  return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

QString ensured(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  QDir().mkpath(path);
  return path;
}

std::string errorText(const QFileDevice& file) { return file.errorString().toStdString(); }

}  // namespace

std::optional<QString> DesktopPlatformServices::saveFileDialog(const QString& title, const FileFilter& filter,
                                                               const QString& proposedName) {
  const QString start = QDir(m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder).filePath(proposedName);
  QString path = QFileDialog::getSaveFileName(m_window, title, start, filterText(filter));
  if (path.isEmpty()) return std::nullopt;
  m_lastFolder = QFileInfo(path).absolutePath();
  return path;
}

QStringList DesktopPlatformServices::openFileDialog(const QString& title, const FileFilter& filter, bool multiple) {
  const QString start = m_lastFolder.isEmpty() ? QDir::homePath() : m_lastFolder;
  QStringList paths;
  if (multiple) {
    paths = QFileDialog::getOpenFileNames(m_window, title, start, filterText(filter));
  } else {
    const QString one = QFileDialog::getOpenFileName(m_window, title, start, filterText(filter));
    if (!one.isEmpty()) paths << one;
  }
  if (!paths.isEmpty()) m_lastFolder = QFileInfo(paths.front()).absolutePath();
  return paths;
}

Result<QByteArray> DesktopPlatformServices::readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(errorText(file));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return fail(errorText(file));
  return bytes;
}

Status DesktopPlatformServices::writeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(errorText(file));
  if (file.write(bytes) != bytes.size()) {
    const std::string reason = errorText(file);
    file.cancelWriting();
    return fail(reason);
  }
  if (!file.commit()) return fail(errorText(file));
  return {};
}

bool DesktopPlatformServices::removeFile(const QString& path) { return QFile::remove(path); }
bool DesktopPlatformServices::exists(const QString& path) { return QFileInfo::exists(path); }

Status DesktopPlatformServices::openWithDefaultApplication(const QString& target) {
  if (!isAllowedOpenTarget(target, donationPageAddress())) return fail("Opening this target is not allowed");
  const QUrl url = target.startsWith(QLatin1Char('/')) || target.contains(QLatin1String(":\\")) ||
                           target.startsWith(QLatin1String("\\\\"))
                       ? QUrl::fromLocalFile(target)
                       : QUrl(target, QUrl::StrictMode);
  if (!QDesktopServices::openUrl(url)) return fail("The system could not open " + target.toStdString());
  return {};
}

OsInfo DesktopPlatformServices::osInfo() const {
  OsInfo info;
  info.type = QSysInfo::productType();
  info.platform = QSysInfo::kernelType();
  info.version = QSysInfo::productVersion();
#ifdef Q_OS_WIN
  info.exeExtension = QStringLiteral("exe");
#endif
  return info;
}

QString DesktopPlatformServices::tempDir() const { return QDir::tempPath(); }
QString DesktopPlatformServices::cacheDir() const { return ensured(QStandardPaths::CacheLocation); }
QString DesktopPlatformServices::dataDir() const { return ensured(QStandardPaths::AppDataLocation); }

}  // namespace linewright::ui
