/*
 * Sorts failures that reached the top unhandled: only those whose text mentions translation set-up
 * are logged, as errors, and engine start-up failures are logged as warnings.
 */
#include "ui/diagnostics/unhandled_failure.h"

#include "ui/diagnostics/diagnostic_logger.h"

namespace linewright::ui {

bool reportUnhandledFailure(const QString& message) {
  const QString lower = message.toLower();
  // The test is a case-insensitive substring search, so "I18N failed" or "Catalogue load error"
  // both count.
  const bool translation = lower.contains(QLatin1String("i18n")) || lower.contains(QLatin1String("translation")) ||
                           lower.contains(QLatin1String("catalogue"));
  if (!translation) return false;
  logError(QStringLiteral("[App Init] Unhandled i18n promise rejection: ") + message);
  return true;
}

void reportEngineStartupFailure(const QString& message) {
  logWarning(QStringLiteral("Engine channel failed while starting: ") + message);
}

}  // namespace linewright::ui
