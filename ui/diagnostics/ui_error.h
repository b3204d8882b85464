#pragma once
// Failures of the interface's own flows: a message, a kind name and an optional cause.
// A dialog closed without a choice is a CancellationError, on which every flow ends silently;
// other failures of the file and export flows are wrapped once as "Failed to {operation}: {message}".

#include <QString>
#include <QVariant>
#include <exception>
#include <memory>
#include <string>

namespace linewright::ui {

class UiError : public std::exception {
 public:
  explicit UiError(QString message, QString name = QStringLiteral("Error"),
                   std::shared_ptr<const UiError> cause = nullptr, QString stack = QString());
  const QString& message() const { return m_message; }
  const QString& name() const { return m_name; }
  const QString& stack() const { return m_stack; }
  const std::shared_ptr<const UiError>& cause() const { return m_cause; }
  const char* what() const noexcept override { return m_utf8.c_str(); }

 private:
  QString m_message;
  QString m_name;
  QString m_stack;
  std::shared_ptr<const UiError> m_cause;
  std::string m_utf8;
};

class CancellationError : public UiError {
 public:
  explicit CancellationError(QString message = QStringLiteral("Operation was cancelled by user"))
      : UiError(std::move(message), QStringLiteral("CancellationError")) {}
};

// Already wrapped by handleAsyncError: never wrapped a second time.
class OperationError : public UiError {
 public:
  OperationError(QString message, std::shared_ptr<const UiError> cause)
      : UiError(std::move(message), QStringLiteral("OperationError"), std::move(cause)) {}
};

using ErrorPtr = std::shared_ptr<const UiError>;

// Any thrown value as an error: errors unchanged (keeping their kind), std::exception by its text,
// anything else "Unknown error".
ErrorPtr ensureError(std::exception_ptr thrown);
// A plain value as an error: non-blank text as the message; numbers and booleans as their text;
// lists and maps as their JSON text; anything else "Unknown error".
ErrorPtr ensureError(const QVariant& thrown);

bool isCancellation(const ErrorPtr& error);
// Cancellations and already wrapped errors unchanged; otherwise an OperationError
// "Failed to {operation}: {message}" whose cause is the original error.
ErrorPtr wrapOperationFailure(const QString& operation, std::exception_ptr thrown);

// Runs `action`; rethrows cancellations and wrapped errors as they are and wraps anything else.
template <class Action>
auto handleAsyncError(const QString& operation, Action&& action) -> decltype(action()) {
  try {
    return action();
  } catch (const CancellationError&) {
    throw;
  } catch (const OperationError&) {
    throw;
  } catch (...) {
    const ErrorPtr wrapped = wrapOperationFailure(operation, std::current_exception());
    throw OperationError(wrapped->message(), wrapped->cause());
  }
}

}  // namespace linewright::ui
