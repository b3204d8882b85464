/*
 * Implements the platform services on a desktop: Qt dialogs over an optional window, the document
 * layer's regular-file reader and atomic writer, QDesktopServices for opening and QStandardPaths
 * for folders. Both kinds of dialog share one remembered folder. Each successful choice sets it to
 * the chosen file's folder, and the next dialog starts there, or in the home folder before any
 * choice. Opening checks the target pattern again, then turns the target into a file or web
 * address.
 */
#include "ui/platform/widgets/desktop_platform_services.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <new>

#include "document/atomic_file.h"
#include "document/regular_file.h"
#include "document/template_flows.h"

namespace linewright::ui {

namespace {

// Name "Template Preset" with extensions {"json", "txt"} gives "Template Preset (*.json *.txt)".
QString filterText(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& ext : filter.extensions) patterns << QStringLiteral("*.") + ext;
  return QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' ')));
}

// mkpath's result is not checked, so the path is returned whether or not the folder could be made.
QString ensured(QStandardPaths::StandardLocation location) {
  const QString path = QStandardPaths::writableLocation(location);
  QDir().mkpath(path);
  return path;
}

}  // namespace

std::optional<QString> DesktopPlatformServices::saveFileDialog(const QString& title, const FileFilter& filter,
                                                               const QString& proposedName) {
  // The proposed name is joined onto the start folder, so the dialog opens in the last used folder
  // with that name filled in.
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
  // With several files chosen, the first one's folder is remembered.
  if (!paths.isEmpty()) m_lastFolder = QFileInfo(paths.front()).absolutePath();
  return paths;
}

Result<QByteArray> DesktopPlatformServices::readFile(const QString& path) {
  // The reader of the command-line tool: only a regular file, never a wait on a pipe.
  auto file = document::RegularFile::open(QFile::encodeName(path).toStdString(), document::MAX_TEMPLATE_FILE_BYTES,
                                          "file");
  if (!file) return fail(file.error());
  QByteArray bytes;
  try {
    // Resizing to the file's size can throw bad_alloc; that becomes a failure text giving the size
    // in megabytes, rather than an exception leaving this method.
    bytes.resize(qsizetype(file->size()));
  } catch (const std::bad_alloc&) {
    return fail("not enough memory to read " + document::megabytesText(double(file->size())) + " MB");
  }
  // The reader fills the buffer it was given, which already has the file's full size.
  if (Status read = file->readAll(bytes.data()); !read) return fail(read.error());
  return bytes;
}

Status DesktopPlatformServices::writeFile(const QString& path, const QByteArray& bytes) {
  // The writer of the command-line tool: a regular file is replaced in one step, a pipe or device
  // is written as it is and never replaced, a folder or a link to nothing is refused.
  return document::writeFileAtomically(QFile::encodeName(path).toStdString(),
                                       std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool DesktopPlatformServices::removeFile(const QString& path) { return QFile::remove(path); }
bool DesktopPlatformServices::exists(const QString& path) { return QFileInfo::exists(path); }

Status DesktopPlatformServices::openWithDefaultApplication(const QString& target) {
  if (!isAllowedOpenTarget(target, donationPageAddress())) return fail("Opening this target is not allowed");
  // Targets that look local (a leading slash, a drive's ":\" or a network path's two backslashes)
  // become file URLs; anything else is parsed strictly as an address.
  const QUrl url = target.startsWith(QLatin1Char('/')) || target.contains(QLatin1String(":\\")) ||
                           target.startsWith(QLatin1String("\\\\"))
                       ? QUrl::fromLocalFile(target)
                       : QUrl(target, QUrl::StrictMode);
  // The failure text includes the target.
  if (!QDesktopServices::openUrl(url)) return fail("The system could not open " + target.toStdString());
  return {};
}

OsInfo DesktopPlatformServices::osInfo() const {
  OsInfo info;
  // Values are as Qt reports them; exeExtension stays empty except in Windows builds.
  info.type = QSysInfo::productType();
  info.platform = QSysInfo::kernelType();
  info.version = QSysInfo::productVersion();
#ifdef Q_OS_WIN
  info.exeExtension = QStringLiteral("exe");
#endif
  return info;
}

// Unlike the cache and data folders, the temporary folder is not created here.
QString DesktopPlatformServices::tempDir() const { return QDir::tempPath(); }
QString DesktopPlatformServices::cacheDir() const { return ensured(QStandardPaths::CacheLocation); }
QString DesktopPlatformServices::dataDir() const { return ensured(QStandardPaths::AppDataLocation); }

}  // namespace linewright::ui
