/*
 * Turns a document::FlowFailure into two texts: the English record the diagnostic log keeps
 * (loggedError) and the text the interface shows (shownFailureText). shownFailureText first passes
 * the bare message through shownMessage. That function tries the interface's own English wordings
 * in a fixed order: exact texts, then the time-limit and save-failure patterns, then fixed
 * prefixes. A match is swapped for its catalogue entry, with the captured parts as arguments and
 * the English message as the fallback, and any other message comes back unchanged. The result is
 * then framed by the catalogue entry of a known operation, or by an English frame for an unknown
 * one.
 */
#include "ui/diagnostics/ui_error.h"

#include <QRegularExpression>

#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {

LoggedError loggedError(const document::FlowFailure& failure) {
  // Cancellation is tested first, so a cancelled failure that also names an operation is still
  // logged as "CancellationError".
  const QString name = failure.cancelled            ? QStringLiteral("CancellationError")
                       : failure.operation.empty() ? QStringLiteral("Error")
                                                   : QStringLiteral("OperationError");
  // The log takes failure.text(), the whole English text, never the translated form; the stack
  // stays empty.
  return LoggedError{QString::fromStdString(failure.text()), name, {}};
}

namespace {

// The interface's own failure messages, recognised by their English wording (which the log keeps)
// and shown through the catalogue.
QString shownMessage(const QString& message) {
  const std::pair<const char*, const char*> exact[] = {
      {"File dialogs are not available", "errors.fileDialogsUnavailable"},
      {"File access is not available", "errors.fileAccessUnavailable"},
  };
  for (const auto& [english, key] : exact) {
    if (message == QLatin1String(english)) return lookUp(QString::fromLatin1(key), {}, message);
  }
  // \A and \z anchor the whole message, so any extra text before or after lets it fall through.
  // Example: "PDF generation timed out after 30000ms. The operation has been cancelled." gives ms
  // = "30000".
  static const QRegularExpression timeout(
      QStringLiteral("\\APDF generation timed out after (\\d+)ms\\. The operation has been cancelled\\.\\z"));
  if (const auto m = timeout.match(message); m.hasMatch()) {
    return lookUp(QStringLiteral("errors.pdfTimedOut"), {{QStringLiteral("ms"), m.captured(1)}}, message);
  }
  // The greedy first .* backtracks to the last "(", so the reason is the text inside the final
  // parentheses. For example "... location. Access denied (EACCES)" gives "EACCES".
  // DotMatchesEverything lets the text span line breaks.
  static const QRegularExpression scope(
      QStringLiteral("\\AFailed to save PDF to the selected location\\. .*\\((.*)\\)\\z"),
      QRegularExpression::DotMatchesEverythingOption);
  if (const auto m = scope.match(message); m.hasMatch()) {
    return lookUp(QStringLiteral("errors.pdfSaveScope"), {{QStringLiteral("reason"), m.captured(1)}}, message);
  }
  static const QRegularExpression saveAt(
      QStringLiteral("\\AFailed to save PDF to (.*): (.*)\\. Choose another folder or file name and try again\\.\\z"),
      QRegularExpression::DotMatchesEverythingOption);
  // The first group is greedy, so the split falls at the last ": " before the closing sentence.
  // For example "Failed to save PDF to /out/a.pdf: disk full. Choose another folder or file name
  // and try again." gives path "/out/a.pdf" and reason "disk full". Only the path goes through
  // isolate.
  if (const auto m = saveAt.match(message); m.hasMatch()) {
    return lookUp(QStringLiteral("errors.pdfSaveFailedAt"),
                  {{QStringLiteral("path"), isolate(m.captured(1))}, {QStringLiteral("reason"), m.captured(2)}}, message);
  }
  const std::pair<const char*, const char*> prefixed[] = {
      {"Failed to read template file: ", "errors.readTemplateFile"},
      {"Failed to write template file: ", "errors.writeTemplateFile"},
      {"Failed to save PDF: ", "errors.pdfSaveFailed"},
  };
  for (const auto& [english, key] : prefixed) {
    const QLatin1String prefix(english);
    if (message.startsWith(prefix)) {
      // The {reason} is everything after the prefix; prefix.size() counts Latin-1 characters,
      // which equals the QChar count of the matched start.
      return lookUp(QString::fromLatin1(key), {{QStringLiteral("reason"), message.mid(prefix.size())}}, message);
    }
  }
  // Engine and document messages match nothing and are shown verbatim, untranslated.
  return message;
}

}  // namespace

QString shownFailureText(const document::FlowFailure& failure) {
  const QString message = shownMessage(QString::fromStdString(failure.message));
  if (failure.operation.empty()) return message;
  const std::pair<const char*, const char*> operations[] = {
      {"load template", "errors.failedToLoadTemplate"},
      {"save template", "errors.failedToSaveTemplate"},
      {"export PDF", "errors.failedToExportPdf"},
  };
  for (const auto& [operation, key] : operations) {
    if (failure.operation == operation) return lookUp(QString::fromLatin1(key), {{QStringLiteral("message"), message}});
  }
  // For an operation not in the table, the English frame is used with the raw operation name, but
  // the message inside it may still be translated.
  return QStringLiteral("Failed to %1: %2").arg(QString::fromStdString(failure.operation), message);
}

}  // namespace linewright::ui
