#pragma once
// The interface's diagnostic log. Every record is redacted before it is written; records of
// logError are also reported (to an installed error-monitoring client, else to the configured
// endpoint, else nowhere). The logger never fails or delays its caller.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "ui/diagnostics/context_value.h"
#include "ui/diagnostics/diagnostic_record.h"

class QNetworkAccessManager;

namespace linewright::ui {

struct LoggedError;

// What an error-monitoring client receives for one logged error.
struct MonitorCapture {
  QString errorName;
  QString message;
  QString stack;
  QJsonValue context;               // custom context data
  QString sourceTag = QStringLiteral("logger");
  QJsonObject extra;                // the whole record
};

class DiagnosticLogger {
 public:
  using Sink = std::function<void(bool isError, const QString& line, const DiagnosticRecord& record)>;
  using Monitor = std::function<void(const MonitorCapture& capture)>;
  using Sender = std::function<void(const QUrl& endpoint, const QByteArray& body)>;

  static DiagnosticLogger& instance();

  // "[Error Logger] message"; reported.
  void logError(const QString& message, const LoggedError* error = nullptr, const ContextValue& context = {},
                const QString& stack = QString());
  // "[Warning Logger] message"; never reported.
  void logWarning(const QString& message, const ContextValue& context = {});

  // Where lines go; default: the program's log on standard error.
  void setSink(Sink sink);
  // An error-monitoring client; null removes it.
  void setMonitor(Monitor monitor);
  // Error-report address; blank (the default build setting) sends nothing.
  void setEndpoint(const QString& endpoint);
  QString endpoint() const { return m_endpoint; }
  // Replaces the HTTP POST (tests); null restores it.
  void setSenderForTesting(Sender sender);
  void setClockForTesting(std::function<QDateTime()> clock);

 private:
  DiagnosticLogger();
  void write(bool isError, const QString& prefix, const DiagnosticRecord& record);
  void report(const DiagnosticRecord& record);
  void post(const QUrl& endpoint, const QByteArray& body);

  Sink m_sink;
  Monitor m_monitor;
  Sender m_sender;
  QString m_endpoint;
  std::function<QDateTime()> m_clock;
  QPointer<QNetworkAccessManager> m_network;  // child of the application object, used on its thread only
};

inline void logError(const QString& message, const LoggedError* error = nullptr, const ContextValue& context = {},
                     const QString& stack = QString()) {
  DiagnosticLogger::instance().logError(message, error, context, stack);
}
inline void logWarning(const QString& message, const ContextValue& context = {}) {
  DiagnosticLogger::instance().logWarning(message, context);
}

}  // namespace linewright::ui
