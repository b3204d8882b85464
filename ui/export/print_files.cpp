/*
 * Owns the temporary files opened for printing. openInSystemViewer writes each one to the cache
 * folder and remembers it in m_files. A single-shot timer deletes the files listed in m_scheduled,
 * and each restart of that timer replaces the earlier schedule. deleteAll and the destructor
 * remove every remembered file at once.
 */
#include "ui/export/print_files.h"

#include <QDateTime>
#include <QDir>

#include "ui/platform/platform_services.h"

namespace linewright::ui {

PrintFileManager::PrintFileManager(int delayMs, WallClock wallClock, QObject* parent)
    : QObject(parent), m_delay(delayMs), m_clock(std::move(wallClock)) {
  if (!m_clock) m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
  m_timer.setSingleShot(true);
  // The schedule is emptied before deletion, so a later restart starts from nothing.
  connect(&m_timer, &QTimer::timeout, this, [this] { deleteFiles(std::exchange(m_scheduled, {})); });
}

PrintFileManager::~PrintFileManager() { deleteAll(); }

void PrintFileManager::deleteFiles(const QStringList& files) {
  PlatformServices* services = platformServices();
  for (const QString& file : files) {
    // Without platform services the file is only forgotten, not removed.
    if (services) services->removeFile(file);
    m_files.removeAll(file);
  }
}

void PrintFileManager::deleteAll() {
  m_timer.stop();
  m_scheduled.clear();
  // A copy, because deleteFiles removes entries from m_files while it walks the list.
  deleteFiles(QStringList(m_files));
}

Status PrintFileManager::openInSystemViewer(const QByteArray& pdf) {
  PlatformServices* services = platformServices();
  if (!services) return fail("the desktop environment is not available");
  deleteFiles(QStringList(m_files));
  const QString path =
      QDir(services->cacheDir()).filePath(QStringLiteral("print-preview-%1.pdf").arg(m_clock()));
  // A failed write leaves nothing remembered and nothing scheduled.
  if (Status written = services->writeFile(path, pdf); !written) return written;
  m_files << path;
  const Status opened = services->openWithDefaultApplication(path);
  // The file is deleted later even when the viewer did not open it.
  m_scheduled = QStringList{path};
  m_timer.start(m_delay);
  return opened;
}

void PrintFileManager::scheduleCleanupOfAll() {
  if (m_files.isEmpty()) return;
  m_scheduled = m_files;
  m_timer.start(m_delay);
}

}  // namespace linewright::ui
