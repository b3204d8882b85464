#pragma once
// The print preview's state without widgets: which document is shown, which one is being
// generated, loading and error, and the request counter that drops every answer overtaken by a
// newer request. While open, the incoming document is watched through a 400 ms debounce.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "document/payload_conversion.h"
#include "ui/shell/latest_request.h"

namespace linewright::ui {

// The document's identity for the preview: its exported form as compact JSON, with image and
// logo bytes named by their shared buffer (buffers never change once made).
QString previewKey(const document::ExportTemplate& exportTemplate);

class PreviewController : public QObject {
  Q_OBJECT
 public:
  explicit PreviewController(QObject* parent = nullptr);

  // Opens with `exportTemplate` and generates its preview (or shows the engine-unavailable error).
  void open(const document::ExportTemplate& exportTemplate);
  // Drops every running request's outcome and forgets the shown PDF.
  void close();
  // The live document changed (called on every change while open).
  void setDocument(const document::ExportTemplate& exportTemplate);
  // Regenerates from the current document at once.
  void refresh();
  // The viewer reports the current PDF loaded.
  void markReady();
  // The print action failed in every way: `message` becomes the dialog's error.
  void showPrintFailure(const QString& message);

  bool isOpen() const { return m_open; }
  bool loading() const { return m_loading; }
  bool ready() const { return m_ready; }
  const QString& error() const { return m_error; }
  // The PDF shown; empty when none. pdfRevision() grows with each new one.
  const QByteArray& pdf() const { return m_pdf; }
  int pdfRevision() const { return m_pdfRevision; }
  const std::optional<QString>& loadedKey() const { return m_loadedKey; }
  const std::optional<QString>& pendingKey() const { return m_pendingKey; }
  int requestCounter() const { return m_requests.latest(); }

  // Tests shorten the waits (ms).
  void setDebounceMs(int ms) { m_debounce.setInterval(ms); }
  void setTimeoutMs(int ms) { m_timeoutMs = ms; }
  // Runs a pending debounce at once (benchmarks leave the quiet time out).
  void flushDebounce();

 signals:
  void stateChanged();
  // A new PDF replaced the shown one (or it was removed: empty bytes).
  void pdfChanged();

 private:
  void generate(const document::ExportTemplate& exportTemplate);
  void debounced();
  void finish(int request, const QString& key, double startedMs, const std::optional<QByteArray>& bytes,
              const QString& failure);

  bool m_open = false;
  bool m_loading = false;
  bool m_ready = false;
  QString m_error;
  QByteArray m_pdf;
  int m_pdfRevision = 0;
  std::optional<QString> m_loadedKey;
  std::optional<QString> m_pendingKey;
  LatestRequest m_requests;
  int m_timeoutMs;
  document::ExportTemplate m_latest;
  QTimer m_debounce;
  QElapsedTimer m_clock;
};

}  // namespace linewright::ui
