#pragma once
// Nothing lost when the program dies: while the document has unsaved changes it is written, at
// most once every 30 s and off the interface thread, as a template file into the application's
// data folder (atomically, so a crash during the write keeps the previous copy). A clean exit
// removes it; a copy found at start-up is what an unclean exit left behind. One running program
// owns the folder's autosave at a time (a lock file that a dead process does not keep).

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>

#include "document/template_document.h"
#include "src/core/result.h"

namespace linewright::ui {

class Shell;

inline constexpr int AUTOSAVE_INTERVAL_MS = 30000;
inline constexpr const char* AUTOSAVE_FILE_NAME = "autosave.json";

class Autosave : public QObject {
  Q_OBJECT
 public:
  // `folder`: where the copy lives (created when missing); empty: autosave is off.
  Autosave(Shell& shell, const QString& folder, int intervalMs = AUTOSAVE_INTERVAL_MS, QObject* parent = nullptr);
  // A clean end: see finish().
  ~Autosave() override;

  // True when this program owns the folder's autosave (false: another one runs, or no folder).
  bool active() const { return m_lock != nullptr; }
  // A copy left by an unclean exit waits for the user's answer; until then nothing overwrites it.
  bool hasLeftover() const { return m_leftover; }
  // The left copy decoded; failure: why it cannot be used (it is then damaged).
  Result<document::TemplateDocument> readLeftover() const;
  // The user's answer was given: the left copy is no longer protected (discard also deletes it).
  void resolveLeftover(bool discard);
  // Clean exit: waits for a running write, deletes the copy and releases the folder.
  void finish();

  QString filePath() const { return m_path; }
  // Copies written so far.
  int writes() const { return m_writes; }
  // Waits for queued writes and deletions (tests).
  void waitForIdle();

 signals:
  void written();

 private:
  void documentChanged();
  void writeNow();
  void removeCopy();

  Shell& m_shell;
  QString m_path;
  std::unique_ptr<QLockFile> m_lock;
  bool m_leftover = false;
  bool m_finished = false;
  bool m_copyExists = false;
  int m_writes = 0;
  QTimer m_timer;
  QThreadPool m_worker;  // one thread: writes and deletions happen in the order they were asked for
};

}  // namespace linewright::ui
