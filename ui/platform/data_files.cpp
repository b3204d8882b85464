/*
 * Locates shipped files relative to the executable's folder and refuses any path that, once
 * cleaned, leaves that folder or is not an existing regular file.
 */
#include "ui/platform/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace linewright::ui {

QString dataDirectory() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/linewright"));
}

QString findDataFile(const QString& relativePath) {
  if (relativePath.isEmpty()) return QString();
  const QString root = dataDirectory();
  const QString path = QDir::cleanPath(root + QLatin1Char('/') + relativePath);
  if (!path.startsWith(root + QLatin1Char('/'))) return QString();
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace linewright::ui
