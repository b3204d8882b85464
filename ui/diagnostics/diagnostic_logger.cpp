/*
 * Turns messages into diagnostic records and hands each one to a replaceable sink, which defaults
 * to the program log. Errors, but not warnings, are also reported, either to a monitor callback or
 * as a JSON POST to a configured endpoint. One shared instance holds the sink, monitor, endpoint,
 * optional test sender, clock and a network manager created on first use. logError and logWarning
 * stamp the record with the clock, write it, and for errors report it, swallowing any exception.
 * The setters replace each piece, and an empty sink or clock restores the default.
 */
#include "ui/diagnostics/diagnostic_logger.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include "src/log/log.h"
#include "ui/diagnostics/ui_error.h"

namespace linewright::ui {
namespace {

constexpr const char* LOG_TARGET = "linewright::ui";
constexpr int REPORT_TIMEOUT_MS = 5000;

void writeToProgramLog(bool isError, const QString& line, const DiagnosticRecord& record) {
  const std::string json = QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact).toStdString();
  if (isError) {
    log::error(LOG_TARGET, line.toStdString(), {log::field("record", json)});
  } else {
    log::warn(LOG_TARGET, line.toStdString(), {log::field("record", json)});
  }
}

}  // namespace

DiagnosticLogger& DiagnosticLogger::instance() {
  static DiagnosticLogger logger;
  return logger;
}

// The endpoint comes from a build-time macro and is trimmed; an empty value leaves network
// reporting off.
DiagnosticLogger::DiagnosticLogger()
    : m_sink(writeToProgramLog),
      m_endpoint(QStringLiteral(LINEWRIGHT_ERROR_REPORT_ENDPOINT).trimmed()),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

void DiagnosticLogger::logError(const QString& message, const LoggedError* error, const ContextValue& context,
                                const QString& stack) {
  try {
    const DiagnosticRecord record = buildDiagnosticRecord(message, error, context, stack, m_clock());
    write(true, QStringLiteral("[Error Logger]"), record);
    report(record);
  } catch (...) {
    // A diagnostic must never become the failure itself.
  }
}

void DiagnosticLogger::logWarning(const QString& message, const ContextValue& context) {
  try {
    write(false, QStringLiteral("[Warning Logger]"), buildDiagnosticRecord(message, nullptr, context, {}, m_clock()));
  } catch (...) {
  }
}

void DiagnosticLogger::write(bool isError, const QString& prefix, const DiagnosticRecord& record) {
  if (m_sink) m_sink(isError, prefix + QLatin1Char(' ') + record.message, record);
}

// When a monitor is set it takes every report and the endpoint is not used; a record without an
// error name is sent as "Error".
void DiagnosticLogger::report(const DiagnosticRecord& record) {
  if (m_monitor) {
    MonitorCapture capture;
    capture.errorName = record.errorName.value_or(QStringLiteral("Error"));
    capture.message = record.message;
    capture.stack = record.errorStack.value_or(QString());
    capture.context = record.context.value_or(QJsonValue());
    capture.extra = record.toJson();
    m_monitor(capture);
    return;
  }
  if (m_endpoint.isEmpty()) return;
  const QUrl url(m_endpoint);
  if (!url.isValid()) return;
  const QByteArray body = buildErrorReportBody(record);
  // A test sender receives the URL and body in place of the network post.
  if (m_sender) {
    m_sender(url, body);
  } else {
    post(url, body);
  }
}

void DiagnosticLogger::post(const QUrl& endpoint, const QByteArray& body) {
  // Needs the interface's event loop; without an application object there is nobody to send.
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // The network manager lives on the application's thread and is only touched there: a report
  // from a pool thread is handed over and sent from that thread's event loop.
  auto send = [this, endpoint, body] {
    // Created on the first send and parented to the application object, which then owns it.
    if (!m_network) m_network = new QNetworkAccessManager(QCoreApplication::instance());
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(REPORT_TIMEOUT_MS);
    QNetworkReply* reply = m_network->post(request, body);
    // Any answer or failure is ignored; only the reply object is cleaned up.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
  };
  if (QThread::currentThread() == app->thread()) {
    send();
  } else {
    // Queued, so the lambda runs later on the application's thread; it captured the endpoint and
    // body by value, so they outlive this call.
    QMetaObject::invokeMethod(app, std::move(send), Qt::QueuedConnection);
  }
}

// An empty sink falls back to the program log writer.
void DiagnosticLogger::setSink(Sink sink) { m_sink = sink ? std::move(sink) : Sink(writeToProgramLog); }
void DiagnosticLogger::setMonitor(Monitor monitor) { m_monitor = std::move(monitor); }
void DiagnosticLogger::setEndpoint(const QString& endpoint) { m_endpoint = endpoint.trimmed(); }
void DiagnosticLogger::setSenderForTesting(Sender sender) { m_sender = std::move(sender); }
// An empty clock restores the current UTC time, so m_clock stays callable.
void DiagnosticLogger::setClockForTesting(std::function<QDateTime()> clock) {
  m_clock = clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); };
}

}  // namespace linewright::ui
