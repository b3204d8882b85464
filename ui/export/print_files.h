#pragma once
// The temporary PDF files handed to the system's viewer for printing: "print-preview-{ms}.pdf" in
// the application's cache folder, each deleted 120 s after use, the earlier ones as soon as the
// next print starts, and whatever is left when the program ends. Deletion failures are ignored.

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "src/core/result.h"

namespace linewright::ui {

class PrintFileManager : public QObject {
  Q_OBJECT
 public:
  // Milliseconds since the epoch, which name the files.
  using WallClock = std::function<qint64()>;
  // `delayMs`: how long a file stays after use (tests shorten it); `wallClock`: the time the
  // files are named after (empty: the system's; tests fix it).
  explicit PrintFileManager(int delayMs = 120000, WallClock wallClock = {}, QObject* parent = nullptr);
  // Deletes every file still remembered.
  ~PrintFileManager() override;

  // Deletes the earlier files, writes `pdf` as a new file, remembers it, opens it with the
  // system's default application and schedules its deletion (replacing an earlier schedule).
  // Failure: the reason of the write or of the open service.
  Status openInSystemViewer(const QByteArray& pdf);
  // The window's contents are gone: every remembered file is deleted after the delay.
  void scheduleCleanupOfAll();
  // Deletes every remembered file now.
  void deleteAll();

  const QStringList& files() const { return m_files; }
  // Remaining time of the scheduled deletion in ms; -1 when none is scheduled.
  int pendingDeletionMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

 private:
  void deleteFiles(const QStringList& files);

  int m_delay;
  QStringList m_files;
  QStringList m_scheduled;  // files the pending deletion covers
  QTimer m_timer;
  WallClock m_clock;
};

}  // namespace linewright::ui
