#pragma once
// Turning the live document into PDF bytes through the engine's generate_pdf command: the shared
// generation routine with its three slots (exports and previews together, further callers wait in
// arrival order), cancellation token ids, the timeout controller that cancels the engine's build,
// and the export to a file chosen in the save dialog. Everything runs on the interface thread;
// answers arrive there too.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "document/payload_conversion.h"
#include "document/template_flows.h"
#include "src/core/result.h"

namespace linewright::ui {

inline constexpr int PDF_GENERATION_TIMEOUT = 60000;       // ms, an export's generation
inline constexpr int PREVIEW_GENERATION_TIMEOUT = 30000;   // ms, a preview's generation
inline constexpr int PDF_PREVIEW_DEBOUNCE_MS = 400;            // quiet time before the preview regenerates
inline constexpr int TEMP_FILE_CLEANUP_DELAY_MS = 120000;  // ms before a print file is deleted
inline constexpr const char* DEFAULT_PDF_FILENAME = "template.pdf";
inline constexpr const char* PDF_FILE_EXTENSION = "pdf";
inline constexpr const char* JSON_FILE_EXTENSION = "json";
inline constexpr int DEFAULT_MAX_CONCURRENT_PDF_GENERATIONS = 3;
inline constexpr int DEFAULT_MAX_CONCURRENCY = 20;

// A build setting's text as a positive integer; missing, non-numeric or not positive: `fallback`.
int positiveSetting(const QString& text, int fallback);
// Generation slots from the two build settings; above the maximum it is capped and `warn` gets
// "MAX_CONCURRENT_PDF_GENERATIONS value {value} exceeds maximum of {max}, capping at {capped}".
int resolveGenerationSlots(const QString& perGeneration, const QString& maximum,
                           const std::function<void(const QString&)>& warn);
// The slots of this build (its two settings resolved once, the capping warning logged).
int maxConcurrentPdfGenerations();

// "pdf-{ms since the epoch}-{random UUID v4, lower case}"; the UUID comes from the system's
// cryptographic random source.
QString makeCancellationTokenId();
// "macos", "windows", "linux" or "unknown".
QString detectOS();

// At most `maximum` holders at once; waiters are served first come, first served.
class PdfGenerationSemaphore {
 public:
  explicit PdfGenerationSemaphore(int maximum);
  // Runs `proceed` at once when a slot is free, else when one is released (arrival order).
  void acquire(std::function<void()> proceed);
  // Frees a slot (nothing below 0) and hands it to the first waiter.
  void release();
  int activeCount() const { return m_active; }
  int queueLength() const { return int(m_waiters.size()); }
  int maximum() const { return m_maximum; }

  // The one instance of the front end, sized by maxConcurrentPdfGenerations().
  static PdfGenerationSemaphore& shared();

 private:
  int m_active = 0;
  int m_maximum;
  std::deque<std::function<void()>> m_waiters;
};

using PdfAnswer = std::function<void(Result<QByteArray>)>;

// generatePDF: font warnings to the diagnostic log, a slot held until the engine answers, the
// document converted and sent with `tokenId` (or null). `answer` runs on the interface thread with
// the bytes or the engine's message unchanged; it is dropped when `context` is gone first.
void generatePDF(const document::ExportTemplate& exportTemplate, const std::optional<QString>& tokenId,
                 QObject* context, PdfAnswer answer);
// Asks the engine to stop the build registered under `tokenId`; its answer is ignored.
void cancelPDFGeneration(const QString& tokenId);

// A pending failure after a time limit, and its dispose operation.
class TimeoutController {
 public:
  virtual ~TimeoutController() = default;
  // Starts the countdown; `expired` runs at most once and never after dispose().
  // `expired` gets the time-out message.
  virtual void start(std::function<void(const QString& message)> expired) = 0;
  // Stops the countdown; calling it again does nothing.
  virtual void dispose() = 0;
};
using TimeoutControllerFactory =
    std::function<std::unique_ptr<TimeoutController>(int limitMs, const QString& tokenId)>;
// When `limitMs` runs out: asks the engine to cancel `tokenId`, then fails with
// "PDF generation timed out after {limitMs}ms. The operation has been cancelled.".
std::unique_ptr<TimeoutController> createDefaultTimeoutController(int limitMs, const QString& tokenId);

struct ExportOptions {
  std::optional<int> timeoutMs;                      // ms; none: PDF_GENERATION_TIMEOUT
  TimeoutControllerFactory createTimeoutController;  // none: the default controller
};
// Save dialog, path check, generation under the time limit, write. `done` gets none when the file
// is written, the cancellation "PDF export was cancelled by user", or the failure of operation
// "export PDF" ("Failed to export PDF: {message}").
void exportPDF(const document::ExportTemplate& exportTemplate, const ExportOptions& options, QObject* context,
               std::function<void(std::optional<document::FlowFailure>)> done);

// The message of a failed write of the PDF to the user's path.
QString pdfWriteFailureMessage(const QString& reason, const QString& path);

}  // namespace linewright::ui
