#pragma once
// Failures that reached the top of the interface without a handler.

#include <QString>

namespace linewright::ui {

// A failure of the translation set-up is logged as "[App Init] Unhandled i18n promise rejection:"
// with its message; any other unhandled failure is ignored. True when it was logged.
bool reportUnhandledFailure(const QString& message);
// A failure raised by the engine channel while it starts: a warning in the log, nothing more.
void reportEngineStartupFailure(const QString& message);

}  // namespace linewright::ui
