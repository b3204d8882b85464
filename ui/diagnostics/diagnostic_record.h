#pragma once
// One diagnostic record per logged error or warning, with every text already redacted, and the
// JSON body of an error report built from it (shortened in steps when it grows too large).

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "ui/diagnostics/context_value.h"

namespace linewright::ui {

struct LoggedError;

struct DiagnosticRecord {
  QString message;
  QString timestamp;                          // ISO 8601, UTC, with milliseconds
  QString environment = QStringLiteral("production");
  std::optional<QJsonValue> context;          // redacted
  std::optional<QString> errorName;           // set only for a record about an error
  std::optional<QString> errorMessage;
  std::optional<QString> errorStack;
  std::optional<QString> stack;

  QJsonObject toJson() const;
};

// Builds a redacted record; `error` and `stack` may be absent. Never throws.
DiagnosticRecord buildDiagnosticRecord(const QString& message, const LoggedError* error, const ContextValue& context,
                                       const QString& stack, const QDateTime& now);

inline constexpr qsizetype REPORT_MAX_CHARS = 102400;

// First (limit - 50) characters followed by "\n... [truncated]" when the text is longer than `limit`.
QString shortenText(const QString& text, qsizetype limit);
// The report body: {"type":"error","error":{name,message,stack},...record}; over 102 400 characters
// the stack is cut to 1000, then texts over 500 characters are left out, then only the essentials remain.
QByteArray buildErrorReportBody(const DiagnosticRecord& record);

}  // namespace linewright::ui
