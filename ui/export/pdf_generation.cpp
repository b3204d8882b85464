/*
 * Produces PDF bytes from a template by asking the engine, and runs the export that saves them to
 * a chosen file. generatePDF waits for a slot in one process-wide semaphore, converts the
 * template, sends generate_pdf and hands the answer back through a watcher living under a shared
 * home object; each path releases the slot before answering. exportPDF asks for a path, checks it,
 * then races generatePDF against a timeout controller: a shared flag lets only the first of the
 * two finish the export, and the later one is dropped.
 */
#include "ui/export/pdf_generation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFutureWatcher>
#include <QPointer>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include "document/file_checks.h"
#include "document/script_detection.h"
#include "src/payload/payload_reader.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/shell/engine_bridge.h"

#ifndef LINEWRIGHT_MAX_CONCURRENT_PDF_GENERATIONS
// Build settings given as text and read by positiveSetting; an unreadable or non-positive value
// falls back to the matching default constant.
#define LINEWRIGHT_MAX_CONCURRENT_PDF_GENERATIONS "3"
#endif
#ifndef LINEWRIGHT_MAX_CONCURRENCY
#define LINEWRIGHT_MAX_CONCURRENCY "20"
#endif

namespace linewright::ui {

namespace {


// The PDF bytes of an engine answer: a binary value in process, an array of byte numbers otherwise.
Result<QByteArray> pdfBytesOf(const nlohmann::json& value) {
  if (value.is_binary()) {
    const auto& bin = value.get_binary();
    return QByteArray(reinterpret_cast<const char*>(bin.data()), qsizetype(bin.size()));
  }
  if (value.is_array()) {
    QByteArray bytes;
    bytes.reserve(qsizetype(value.size()));
    for (const auto& b : value) {
      // Each element must be an unsigned number up to 255: [37, 80] gives two bytes, while -1, 256
      // or a string fails the whole answer.
      if (!b.is_number_unsigned() || b.get<unsigned>() > 255) return fail("The engine answered without PDF bytes");
      bytes.append(char(b.get<unsigned>()));
    }
    return bytes;
  }
  return fail("The engine answered without PDF bytes");
}

// Watchers live on the interface thread beside the application, not beside a caller that may go.
QObject* generationHome() {
  static QPointer<QObject> home;
  // The QPointer empties if the home object is deleted, and a new one is then made; its
  // application parent ends it, and its watchers, with the application.
  if (!home) home = new QObject(QCoreApplication::instance());
  return home;
}

class DefaultTimeoutController : public TimeoutController {
 public:
  DefaultTimeoutController(int limitMs, QString tokenId) : m_limit(limitMs), m_token(std::move(tokenId)) {
    m_timer.setSingleShot(true);
  }
  void start(std::function<void(const QString&)> expired) override {
    m_expired = std::move(expired);
    // std::exchange empties the callback as it runs, so a second timeout finds nothing to call.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      cancelPDFGeneration(m_token);  // any failure of that request is ignored
      if (auto expired = std::exchange(m_expired, nullptr)) {
        expired(QStringLiteral("PDF generation timed out after %1ms. The operation has been cancelled.").arg(m_limit));
      }
    });
    m_timer.start(m_limit);
  }
  void dispose() override {
    // Stopping the timer and dropping the callback leaves nothing to fire once the export has been
    // decided.
    m_timer.stop();
    m_expired = nullptr;
  }

 private:
  int m_limit;
  QString m_token;
  QTimer m_timer;
  std::function<void(const QString&)> m_expired;
};

}  // namespace

int positiveSetting(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // " 4 " gives 4; "0", "-2" or "x" give the fallback.
  return ok && value > 0 ? value : fallback;
}

int resolveGenerationSlots(const QString& perGeneration, const QString& maximum,
                           const std::function<void(const QString&)>& warn) {
  const int value = positiveSetting(perGeneration, DEFAULT_MAX_CONCURRENT_PDF_GENERATIONS);
  const int max = positiveSetting(maximum, DEFAULT_MAX_CONCURRENCY);
  // For example "30" with a maximum of "20" warns and gives 20; an unreadable value first falls
  // back to its own default.
  if (value <= max) return value;
  if (warn) {
    warn(QStringLiteral("MAX_CONCURRENT_PDF_GENERATIONS value %1 exceeds maximum of %2, capping at %3")
             .arg(value)
             .arg(max)
             .arg(max));
  }
  return max;
}

int maxConcurrentPdfGenerations() {
  // Resolved once per process, so the warning is logged at most once.
  static const int resolved = resolveGenerationSlots(QStringLiteral(LINEWRIGHT_MAX_CONCURRENT_PDF_GENERATIONS),
                                                  QStringLiteral(LINEWRIGHT_MAX_CONCURRENCY),
                                                  [](const QString& line) { logWarning(line); });
  return resolved;
}

// Tokens read "pdf-<ms since epoch>-<lowercase uuid>".
QString makeCancellationTokenId() {
  // QUuid::createUuid draws its 122 random bits from the system's cryptographic source and sets
  // the version 4 and variant bits.
  return QStringLiteral("pdf-%1-%2")
      .arg(QDateTime::currentMSecsSinceEpoch())
      .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
}

QString detectOS() {
#if defined(Q_OS_MACOS)
  return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
  return QStringLiteral("windows");
#elif defined(Q_OS_LINUX)
  return QStringLiteral("linux");
#else
  return QStringLiteral("unknown");
#endif
}

// ---- Semaphore --------------------------------------------------------------------------------

PdfGenerationSemaphore::PdfGenerationSemaphore(int maximum) : m_maximum(maximum > 0 ? maximum : 1) {}

void PdfGenerationSemaphore::acquire(std::function<void()> proceed) {
  // With a free slot proceed runs at once, inside acquire; otherwise it waits in first-come order.
  if (m_active < m_maximum) {
    ++m_active;
    proceed();
    return;
  }
  m_waiters.push_back(std::move(proceed));
}

void PdfGenerationSemaphore::release() {
  // A release without an acquired slot is ignored and leaves the count at zero.
  if (m_active <= 0) {
    m_active = 0;
    return;
  }
  --m_active;
  if (m_waiters.empty()) return;
  auto next = std::move(m_waiters.front());
  m_waiters.pop_front();
  // The freed slot passes straight to the oldest waiter, which runs inside release(), so the count
  // never drops while work is queued.
  ++m_active;
  next();
}

PdfGenerationSemaphore& PdfGenerationSemaphore::shared() {
  static PdfGenerationSemaphore semaphore(maxConcurrentPdfGenerations());
  return semaphore;
}

// ---- Generation -------------------------------------------------------------------------------

void generatePDF(const document::ExportTemplate& exportTemplate, const std::optional<QString>& tokenId,
                 QObject* context, PdfAnswer answer) {
  QPointer<QObject> guard(context);
  // With a context, the answer is dropped once that object is destroyed; with a null context it is
  // always delivered.
  auto deliver = [guard, hasContext = context != nullptr, answer = std::move(answer)](Result<QByteArray> r) {
    if (hasContext && !guard) return;
    answer(std::move(r));
  };
  // Font warnings are logged before waiting for a slot and do not stop generation.
  for (const std::string& warning : document::validateFontRequirements(exportTemplate)) {
    logWarning(QStringLiteral("[PDF Generation] ") + QString::fromStdString(warning));
  }
  PdfGenerationSemaphore::shared().acquire([exportTemplate, tokenId, deliver]() mutable {
    auto releaseWith = [deliver](Result<QByteArray> r) {
      // The slot is released before the answer is delivered, so a queued generation may start
      // before the caller sees this result.
      PdfGenerationSemaphore::shared().release();
      deliver(std::move(r));
    };
    auto payload = document::convertTemplateToBackend(exportTemplate);
    if (!payload) {
      // A template that cannot be converted gives the slot back without reaching the engine.
      releaseWith(fail(payload.error()));
      return;
    }
    nlohmann::json args{{"template", engine::toJson(payload.value())},
                        {"cancellationTokenId", tokenId ? nlohmann::json(tokenId->toStdString()) : nlohmann::json()}};
    auto* watcher = new QFutureWatcher<engine::CommandResult>(generationHome());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, releaseWith]() mutable {
      watcher->deleteLater();
      const QFuture<engine::CommandResult> future = watcher->future();
      // A cancelled future, or one with no result, still releases the slot and answers with a
      // failure.
      if (future.isCanceled() || future.resultCount() == 0) {
        releaseWith(fail("PDF generation ended without an answer from the engine"));
        return;
      }
      try {
        // QFuture::result rethrows an exception stored in the future; it is caught below so the
        // slot is still released.
        const engine::CommandResult& r = future.result();
        releaseWith(r.ok() ? pdfBytesOf(r.value()) : Result<QByteArray>(fail(r.error())));
      } catch (const std::exception& e) {
        releaseWith(fail(std::string("PDF generation failed: ") + e.what()));
      }
    });
    // The future is set after connecting, so the finished signal cannot be missed.
    watcher->setFuture(invokeEngine("generate_pdf", std::move(args)));
  });
}

void cancelPDFGeneration(const QString& tokenId) {
  (void)invokeEngine("cancel_pdf_generation", nlohmann::json{{"cancellationTokenId", tokenId.toStdString()}});
}

std::unique_ptr<TimeoutController> createDefaultTimeoutController(int limitMs, const QString& tokenId) {
  return std::make_unique<DefaultTimeoutController>(limitMs, tokenId);
}

// ---- Export -----------------------------------------------------------------------------------

QString pdfWriteFailureMessage(const QString& reason, const QString& path) {
  const QString lower = reason.toLower();
  // Matched case-insensitively: "Permission denied" gives the scope advice.
  for (const char* word : {"scope", "not allowed", "forbidden", "permission", "denied"}) {
    if (lower.contains(QLatin1String(word))) {
      return QStringLiteral(
                 "Failed to save PDF to the selected location. This is usually caused by the app's file-system scope "
                 "restrictions. Try saving to Documents, Desktop, or Downloads, then retry. (%1)")
          .arg(reason);
    }
  }
  // The file it was meant to be and what to do, not only the system's reason.
  return QStringLiteral("Failed to save PDF to %1: %2. Choose another folder or file name and try again.")
      .arg(path, reason);
}

void exportPDF(const document::ExportTemplate& exportTemplate, const ExportOptions& options, QObject* context,
               std::function<void(std::optional<document::FlowFailure>)> done) {
  // Every failure of the export is worded once: "Failed to export PDF: {message}".
  auto failed = [done](const QString& message) {
    done(document::FlowFailure::failed("export PDF", message.toStdString()));
  };
  PlatformServices* services = platformServices();
  if (!services) {
    failed(QStringLiteral("File dialogs are not available"));
    return;
  }
  const auto path = services->saveFileDialog(lookUp(QStringLiteral("header.exportPDF")),
                                             FileFilter{QStringLiteral("PDF"), {QString::fromLatin1(PDF_FILE_EXTENSION)}},
                                             QString::fromLatin1(DEFAULT_PDF_FILENAME));
  // Closing the dialog is reported as a cancellation, not a failure.
  if (!path) {
    done(document::FlowFailure::cancellation("PDF export was cancelled by user"));
    return;
  }
  if (const Status check = document::validateFilePath(path->toStdString()); !check) {
    failed(QString::fromStdString(check.error()));
    return;
  }

  const int limit = options.timeoutMs.value_or(PDF_GENERATION_TIMEOUT);
  const QString token = makeCancellationTokenId();
  // Shared because both the timeout callback and the generation callback hold it.
  std::shared_ptr<TimeoutController> controller =
      options.createTimeoutController ? options.createTimeoutController(limit, token)
                                      : createDefaultTimeoutController(limit, token);
  // Whichever ends first, the bytes or the time limit, decides; the other is ignored.
  auto decided = std::make_shared<bool>(false);
  auto failWith = [decided, controller, token, failed](const QString& message) {
    // std::exchange sets the flag and tells whether it was already set, so only the first failure
    // disposes, cancels and reports.
    if (std::exchange(*decided, true)) return;
    controller->dispose();
    cancelPDFGeneration(token);  // the engine stops the abandoned build; errors of the request ignored
    failed(message);
  };
  // The timer starts before generation is queued, so waiting for a semaphore slot counts against
  // the limit.
  controller->start(failWith);
  const QString target = *path;
  generatePDF(exportTemplate, token, context, [decided, controller, failWith, failed, done, target](Result<QByteArray> r) {
    // A result arriving after a timeout or earlier failure is ignored.
    if (*decided) return;
    if (!r) {
      failWith(QString::fromStdString(r.error()));
      return;
    }
    *decided = true;
    controller->dispose();
    PlatformServices* services = platformServices();
    const Status written = services ? services->writeFile(target, r.value())
                                    : Status(fail("File access is not available"));
    if (!written) {
      failed(pdfWriteFailureMessage(QString::fromStdString(written.error()), target));
      return;
    }
    done(std::nullopt);
  });
}

}  // namespace linewright::ui
