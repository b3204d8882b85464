/*
 * Builds redacted diagnostic records and turns them into error-report bodies that fit a size cap.
 * buildDiagnosticRecord passes every text through redactText and the context through
 * redactContext, so the record holds only redacted values. toJson writes only the optional fields
 * that are set. buildErrorReportBody measures the compact JSON and, while it is over
 * REPORT_MAX_CHARS, tries three harsher shortenings in turn, returning the first that fits; the
 * last one is returned without being measured.
 */
#include "ui/diagnostics/diagnostic_record.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "ui/diagnostics/redaction.h"
#include "ui/diagnostics/ui_error.h"

namespace linewright::ui {
namespace {

// Counts UTF-16 characters after decoding, not UTF-8 bytes, so REPORT_MAX_CHARS caps characters
// and a non-ASCII body may be larger in bytes.
qsizetype serialisedLength(const QJsonObject& object) {
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)).size();
}

QByteArray serialise(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Leaves out every text longer than `limit`, at any depth.
QJsonValue withoutLongTexts(const QJsonValue& value, qsizetype limit, bool& dropped) {
  // Over-long strings are omitted entirely, so a key vanishes or later array elements shift down
  // one index. Other values recurse, so nested strings are checked too. `dropped` is only ever
  // set, never cleared.
  if (value.isObject()) {
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it->isString() && it->toString().size() > limit) {
        dropped = true;
        continue;
      }
      out.insert(it.key(), withoutLongTexts(*it, limit, dropped));
    }
    return out;
  }
  if (value.isArray()) {
    QJsonArray out;
    for (const QJsonValue& item : value.toArray()) {
      if (item.isString() && item.toString().size() > limit) {
        dropped = true;
        continue;
      }
      out.append(withoutLongTexts(item, limit, dropped));
    }
    return out;
  }
  // Numbers, booleans, null and short strings pass through unchanged.
  return value;
}

}  // namespace

QJsonObject DiagnosticRecord::toJson() const {
  QJsonObject object{{"message", message}, {"timestamp", timestamp}, {"environment", environment}};
  // An unset optional produces no key at all rather than a JSON null, so a warning record has no
  // errorName key.
  if (context) object.insert("context", *context);
  if (errorName) object.insert("errorName", *errorName);
  if (errorMessage) object.insert("errorMessage", *errorMessage);
  if (errorStack) object.insert("errorStack", *errorStack);
  if (stack) object.insert("stack", *stack);
  return object;
}

DiagnosticRecord buildDiagnosticRecord(const QString& message, const LoggedError* error, const ContextValue& context,
                                       const QString& stack, const QDateTime& now) {
  DiagnosticRecord record;
  record.message = redactText(message);
  // Converted to UTC first, so the timestamp ends in "Z" whatever zone the caller's clock uses.
  record.timestamp = now.toUTC().toString(Qt::ISODateWithMs);
  // A null context leaves the field unset; any other kind, including an empty map, becomes
  // redacted JSON.
  if (!context.isNull()) record.context = redactContext(context);
  if (error) {
    // All three error fields are set together whenever `error` is given, even if its texts are
    // empty.
    record.errorName = redactText(error->name);
    record.errorMessage = redactText(error->message);
    record.errorStack = redactText(error->stack);
  }
  if (!stack.isEmpty()) record.stack = redactText(stack);
  return record;
}

QString shortenText(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  // Example: limit 1000 and a 3000-character text keep 950 characters plus the 16-character
  // marker, 966 in all. Below a limit of 50 nothing is kept and the marker alone may exceed the
  // limit.
  return text.left(std::max<qsizetype>(0, limit - 50)) + QStringLiteral("\n... [truncated]");
}

QByteArray buildErrorReportBody(const DiagnosticRecord& record) {
  // A record with no error gets the name "Error" and an empty stack.
  const QString name = record.errorName.value_or(QStringLiteral("Error"));
  const QString stack = record.errorStack.value_or(QString());
  QJsonObject body = record.toJson();
  body.insert("type", "error");
  // error.message is the record's own message, not errorMessage.
  body.insert("error", QJsonObject{{"name", name}, {"message", record.message}, {"stack", shortenText(stack, 5000)}});
  if (serialisedLength(body) <= REPORT_MAX_CHARS) return serialise(body);

  // Step 1: the stack, in every place it appears, down to 1000 characters.
  QJsonObject error = body.value("error").toObject();
  error.insert("stack", shortenText(stack, 1000));
  body.insert("error", error);
  // The record's top-level errorStack and stack are separate copies, so each is cut as well.
  for (const char* field : {"errorStack", "stack"}) {
    if (body.contains(field)) body.insert(field, shortenText(body.value(field).toString(), 1000));
  }
  if (serialisedLength(body) <= REPORT_MAX_CHARS) return serialise(body);

  // Step 2: every text of the record longer than 500 characters is left out.
  QJsonObject trimmed;
  for (auto it = body.begin(); it != body.end(); ++it) {
    // "error" and "type" are copied whole; error.stack is already at most 1000 characters here.
    if (it.key() == QLatin1String("error") || it.key() == QLatin1String("type")) {
      trimmed.insert(it.key(), *it);
      continue;
    }
    // A top-level message over 500 characters disappears here but survives inside error.message.
    if (it->isString() && it->toString().size() > 500) continue;
    bool dropped = false;
    trimmed.insert(it.key(), withoutLongTexts(*it, 500, dropped));
  }
  if (serialisedLength(trimmed) <= REPORT_MAX_CHARS) return serialise(trimmed);

  // Step 3: only the essentials.
  QJsonObject minimal{{"type", "error"},
                      {"error", QJsonObject{{"name", name},
                                            {"message", shortenText(record.message, 500)},
                                            {"stack", shortenText(stack, 2000)}}},
                      {"timestamp", record.timestamp},
                      {"message", shortenText(record.message, 500)}};
  // Context, environment and the other record fields are gone; error.stack is cut to 2000 here, so
  // this body is not bound to be smaller than the step-1 body.
  return serialise(minimal);
}

}  // namespace linewright::ui
