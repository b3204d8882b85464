#include "ui/diagnostics/ui_error.h"

namespace linewright::ui {

LoggedError loggedError(const document::FlowFailure& failure) {
  const QString name = failure.cancelled            ? QStringLiteral("CancellationError")
                       : failure.operation.empty() ? QStringLiteral("Error")
                                                   : QStringLiteral("OperationError");
  return LoggedError{QString::fromStdString(failure.text()), name, {}};
}

}  // namespace linewright::ui
