/*
 * Holds a process-wide flag saying whether the in-process engine is present, and supplies the
 * user-facing wordings for the channel's failure cases.
 */
#include "ui/diagnostics/engine_channel.h"

#include <atomic>

namespace linewright::ui {
namespace {

// Atomic, so any thread may read or set it without locking. It starts true, so the engine counts
// as present until set otherwise.
std::atomic<bool> g_available{true};

}  // namespace

bool isEngineChannelAvailable() { return g_available.load(); }
void setEngineChannelAvailable(bool available) { g_available.store(available); }

QString engineNotConfirmedError() {
  return QStringLiteral(
      "The document engine did not confirm it was ready within the time limit. The application may not have "
      "finished starting; please wait a moment and try again.");
}

QString engineChannelNotReadyError(const QString& reason) {
  return QStringLiteral("The document engine is not ready: %1").arg(reason);
}

QString engineChannelLostError() {
  return QStringLiteral("The document engine became unavailable before the operation could start.");
}

QString engineUnavailableError() {
  return QStringLiteral(
      "The document engine is not available. This feature needs the desktop application.");
}

// `attempts` is inserted as given; nothing here checks it.
QString engineEntryPointError(int attempts) {
  return QStringLiteral("Could not reach the document engine's commands after %1 attempts.").arg(attempts);
}

}  // namespace linewright::ui
