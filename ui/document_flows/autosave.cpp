/*
 * Keeps a copy of the unsaved document in a folder so the work outlives a crash. A QLockFile gives
 * one window the folder; with no folder or no lock, Autosave stays inactive and connects to
 * nothing. The shell's change signals start a one-shot timer. When it fires, writeNow snapshots
 * the document, and a one-thread pool turns it into text, writes it atomically and reports back on
 * the application's thread. A copy found at start blocks all writing until resolveLeftover is
 * called. finish, also run by the destructor, waits for the worker and then removes the copy
 * unless it is that unresolved leftover.
 */
#include "ui/document_flows/autosave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "document/atomic_file.h"
#include "document/template_file.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/shell/shell.h"

namespace linewright::ui {

Autosave::Autosave(Shell& shell, const QString& folder, int intervalMs, QObject* parent)
    : QObject(parent), m_shell(shell) {
  // With one thread, writes and removals run in the order they were started, so a remove never
  // overtakes an earlier write. An expiry of -1 keeps the thread alive.
  m_worker.setMaxThreadCount(1);
  m_worker.setExpiryTimeout(-1);
  // The timer is single-shot and is started only when idle, so a burst of edits gives one write an
  // interval after the first edit, not an ever-postponed one.
  m_timer.setSingleShot(true);
  m_timer.setInterval(intervalMs);
  connect(&m_timer, &QTimer::timeout, this, &Autosave::writeNow);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("autosave.lock")));
  lock->setStaleLockTime(0);  // only a lock whose process is gone counts as stale
  if (!lock->tryLock(0)) {
    logWarning(QStringLiteral("Autosave is off: another Linewright window keeps its unsaved work in this folder"));
    return;
  }
  m_lock = std::move(lock);
  m_path = QDir(folder).filePath(QString::fromLatin1(AUTOSAVE_FILE_NAME));
  // A copy already present belongs to an earlier run; m_leftover keeps it from being overwritten
  // or removed until it is resolved.
  m_leftover = QFile::exists(m_path);
  m_copyExists = m_leftover;
  connect(&m_shell, &Shell::documentChanged, this, &Autosave::documentChanged);
  connect(&m_shell, &Shell::unsavedChangesChanged, this, &Autosave::documentChanged);
}

Autosave::~Autosave() { finish(); }

void Autosave::documentChanged() {
  if (!active() || m_finished || m_leftover) return;
  if (!m_shell.hasUnsavedChanges()) {
    // Saved, or undone back to the saved state: the copy has nothing to protect any more.
    m_timer.stop();
    removeCopy();
    return;
  }
  if (!m_timer.isActive()) m_timer.start();
}

void Autosave::writeNow() {
  if (!active() || m_finished || m_leftover || !m_shell.hasUnsavedChanges()) return;
  // A copy of the document is cheap (image bytes are shared); turning it into text is not, so that
  // and the write happen on the worker.
  const document::TemplateDocument snapshot = m_shell.document();
  const std::string path = QFile::encodeName(m_path).toStdString();
  QPointer<Autosave> self(this);
  // The flag is set before the write finishes, so a later removeCopy queues its delete behind this
  // write.
  m_copyExists = true;
  ++m_writes;
  // Everything is captured by value, and the QPointer makes the reply skip the signal if this
  // Autosave is destroyed before the write ends.
  m_worker.start([snapshot, path, self] {
    const std::string text = document::templateFileText(document::serializeTemplate(snapshot));
    const Status written = document::writeFileAtomically(path, text);
    // Queued onto the application object, the reply runs on its thread rather than on the worker.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, written] {
          if (!written) logWarning(QStringLiteral("Autosave failed: ") + QString::fromStdString(written.error()));
          if (self && written) emit self->written();
        },
        Qt::QueuedConnection);
  });
}

void Autosave::removeCopy() {
  if (!m_copyExists) return;
  m_copyExists = false;
  const QString path = m_path;
  m_worker.start([path] { QFile::remove(path); });
}

Result<document::TemplateDocument> Autosave::readLeftover() const {
  QFile file(m_path);
  // m_path is empty when autosave is inactive, and that case also gives an error result.
  if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    return fail("the autosave file cannot be read: " + file.errorString().toStdString());
  }
  const QByteArray text = file.readAll();
  return document::decodeTemplateText(std::string_view(text.constData(), std::size_t(text.size())));
}

void Autosave::resolveLeftover(bool discard) {
  if (!m_leftover) return;
  m_leftover = false;
  // Keeping the copy leaves the file in place; documentChanged then schedules a write or removes
  // the copy according to the current unsaved state.
  if (discard) removeCopy();
  documentChanged();
}

void Autosave::waitForIdle() { m_worker.waitForDone(); }

void Autosave::finish() {
  if (m_finished) return;
  m_finished = true;
  m_timer.stop();
  if (!active()) return;
  // Waiting first lets any queued write land before the copy is removed, so nothing recreates the
  // file after the remove.
  m_worker.waitForDone();
  // An unanswered copy from an earlier crash stays for the next start.
  if (!m_leftover) QFile::remove(m_path);
  m_lock->unlock();
  m_lock.reset();
}

}  // namespace linewright::ui
