#pragma once
// The error a diagnostic record describes. Failures of the file and export flows travel as
// document::FlowFailure (a cancellation, or "Failed to {operation}: {message}"); this is how the
// diagnostic log names them.

#include <QString>

#include "document/template_flows.h"

namespace linewright::ui {

struct LoggedError {
  QString message;
  QString name = QStringLiteral("Error");  // the kind, as the log and the error report name it
  QString stack;                           // empty when unknown
};

// "CancellationError" for a cancellation, "OperationError" for a failed operation (message
// "Failed to {operation}: {message}"), "Error" for a message that stands alone.
LoggedError loggedError(const document::FlowFailure& failure);

// The failure as the interface shows it, in the interface language: "Failed to {operation}: {message}"
// through the catalogue ("errors.failedToLoadTemplate", ...), the message translated where it is
// one of the interface's own ("File dialogs are not available", "Failed to read template file:
// {reason}", the export's time limit and save failures); the engine's and the document's messages
// are shown as they are. The log keeps loggedError's English text.
QString shownFailureText(const document::FlowFailure& failure);

}  // namespace linewright::ui
