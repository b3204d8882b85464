#pragma once
// The engine is called in process, so the command channel is ready as soon as the window exists:
// the readiness wait completes at once and its time limits never run out. The wordings of the
// unavailable cases are kept for a build without the engine and for the flows' error messages.

#include <QString>

namespace linewright::ui {

// True: commands go straight to the in-process engine.
bool isEngineChannelAvailable();
// Marks the engine as present or absent (a build or run without it).
void setEngineChannelAvailable(bool available);

QString engineNotConfirmedError();                 // not confirmed within the time limit
QString engineChannelNotReadyError(const QString& reason);
QString engineChannelLostError();                  // became unavailable before the operation
QString engineUnavailableError();                  // the feature needs the desktop application
QString engineEntryPointError(int attempts);       // entry point not obtained after n attempts

}  // namespace linewright::ui
