/*
 * Keeps the print preview in step with the live document. previewKey turns a document into a
 * compact JSON string, so documents that render alike get equal keys. generate takes a request
 * number from m_requests, marks its key pending, and races a time limit against generatePDF;
 * whichever fires first calls finish, and the other returns. finish applies bytes or an error only
 * while its request is still the latest. Automatic regeneration through setDocument and the
 * debounce runs only after a PDF has loaded, and debounced skips keys already loaded or pending.
 */
#include "ui/export/preview_controller.h"

#include <nlohmann/json.hpp>

#include "ui/export/pdf_generation.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {

namespace {

// A buffer is named by its address and length ("{address}:{size}"), which keeps the key short and
// makes elements sharing one buffer compare equal; a null buffer gives JSON null.
nlohmann::json bytesKey(const document::Bytes& bytes) {
  if (!bytes) return nullptr;
  return std::to_string(reinterpret_cast<std::uintptr_t>(bytes.get())) + ":" + std::to_string(bytes->size());
}

template <class T>
nlohmann::json optionalKey(const std::optional<T>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json();
}

nlohmann::json colorKey(const document::Color& c) { return {c[0], c[1], c[2]}; }
nlohmann::json positionKey(const document::Position& p) { return {p.x, p.y}; }

}  // namespace

QString previewKey(const document::ExportTemplate& t) {
  nlohmann::json key{{"s", t.lineSpacing},
                     {"m", {t.margins.top, t.margins.bottom, t.margins.left, t.margins.right}},
                     {"o", {t.lineStartOffset, t.lineEndOffset}}};
  auto& qr = key["q"] = nlohmann::json::array();
  for (const auto& e : t.qrCodeElements) {
    const auto& o = e.options;
    nlohmann::json g;
    if (o.foreground_gradient) {
      g = {colorKey(o.foreground_gradient->start_color), colorKey(o.foreground_gradient->end_color),
           int(o.foreground_gradient->direction)};
    }
    const nlohmann::json corner = o.corner_style ? nlohmann::json(int(*o.corner_style)) : nlohmann::json();
    // Each element becomes a positional array; an option that changes the rendering but is left
    // out here would not make debounced regenerate.
    qr.push_back({o.data, o.size, colorKey(o.foreground_color), colorKey(o.background_color), int(o.error_correction),
                  int(o.shape), g, bytesKey(o.logo_data), optionalKey(o.logo_size_ratio), optionalKey(o.logo_vectorized),
                  optionalKey(o.logo_vector_data), optionalKey(o.transparency), corner, positionKey(e.position)});
  }
  auto& texts = key["t"] = nlohmann::json::array();
  for (const auto& e : t.textElements) {
    texts.push_back({e.text, e.font, e.font_size, colorKey(e.color), positionKey(e.position)});
  }
  auto& images = key["i"] = nlohmann::json::array();
  for (const auto& e : t.imageElements) {
    images.push_back({bytesKey(e.image_data), optionalKey(e.width), optionalKey(e.height), positionKey(e.position)});
  }
  if (t.watermark) {
    const auto& w = *t.watermark;
    key["w"] = {w.text, w.font_size, colorKey(w.color), w.opacity, w.angle};
  }
  // Compact output with no indent; invalid UTF-8 in any text is replaced rather than throwing.
  return QString::fromStdString(key.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

PreviewController::PreviewController(QObject* parent) : QObject(parent), m_timeoutMs(PREVIEW_GENERATION_TIMEOUT) {
  m_debounce.setSingleShot(true);
  m_debounce.setInterval(PDF_PREVIEW_DEBOUNCE_MS);
  connect(&m_debounce, &QTimer::timeout, this, &PreviewController::debounced);
  m_clock.start();
}

// Clearing both keys lets the debounce restart only after this first generation loads.
void PreviewController::open(const document::ExportTemplate& exportTemplate) {
  m_open = true;
  m_latest = exportTemplate;
  m_loadedKey.reset();
  m_pendingKey.reset();
  m_error.clear();
  generate(exportTemplate);
}

void PreviewController::close() {
  m_requests.supersede();  // answers still on their way are dropped
  m_open = false;
  m_debounce.stop();
  m_loading = false;
  m_error.clear();
  m_pendingKey.reset();
  m_loadedKey.reset();
  m_ready = false;
  // The revision and signal change only when a PDF was actually shown.
  if (!m_pdf.isEmpty()) {
    m_pdf.clear();
    ++m_pdfRevision;
    emit pdfChanged();
  }
  emit stateChanged();
}

void PreviewController::setDocument(const document::ExportTemplate& exportTemplate) {
  m_latest = exportTemplate;
  // Before any PDF has loaded, or after a failure, changes only update m_latest until refresh() or
  // open().
  if (m_open && m_loadedKey) m_debounce.start();
}

void PreviewController::flushDebounce() {
  // With no change waiting, nothing is generated.
  if (!m_debounce.isActive()) return;
  m_debounce.stop();
  debounced();
}

void PreviewController::debounced() {
  if (!m_open || !m_loadedKey) return;
  const QString key = previewKey(m_latest);
  // A key equal to the loaded one is already shown; one equal to the pending key is already being
  // built.
  if (key == *m_loadedKey || (m_pendingKey && key == *m_pendingKey)) return;
  generate(m_latest);
}

void PreviewController::refresh() {
  if (!m_open) return;
  m_debounce.stop();
  generate(m_latest);
}

void PreviewController::markReady() {
  if (m_ready || m_pdf.isEmpty()) return;
  m_ready = true;
  emit stateChanged();
}

void PreviewController::showPrintFailure(const QString& message) {
  if (!m_open) return;
  m_error = message;
  emit stateChanged();
}

void PreviewController::generate(const document::ExportTemplate& exportTemplate) {
  const int request = m_requests.start();
  const QString key = previewKey(exportTemplate);
  m_pendingKey = key;
  m_loading = true;
  m_ready = false;
  m_error.clear();
  // The start time in ms from the monotonic clock, used for the duration in the error text.
  const double started = double(m_clock.nsecsElapsed()) / 1e6;
  emit stateChanged();

  // The time limit ends the wait, not the engine's build: that one keeps its slot until it answers.
  auto settled = std::make_shared<bool>(false);
  // Parented to the controller, so the timer is destroyed with it if neither callback deletes it
  // first.
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [=, this] {
    timer->deleteLater();
    // exchange returns the old flag: true means the engine's answer already settled this request.
    if (std::exchange(*settled, true)) return;
    finish(request, key, started, std::nullopt, lookUp(QStringLiteral("printPreview.timeoutError")));
  });
  timer->start(m_timeoutMs);
  // No token is passed, so a preview build cannot be cancelled; passing this as context drops the
  // answer once the controller is destroyed.
  generatePDF(exportTemplate, std::nullopt, this, [=, this](Result<QByteArray> r) {
    if (std::exchange(*settled, true)) return;
    timer->stop();
    timer->deleteLater();
    if (r) {
      finish(request, key, started, std::move(r).value(), {});
    } else {
      const QString message = QString::fromStdString(r.error());
      // A blank or whitespace-only engine message falls back to the catalogue's generic failure
      // text.
      finish(request, key, started, std::nullopt,
             message.trimmed().isEmpty() ? lookUp(QStringLiteral("printPreview.failedToGeneratePreview")) : message);
    }
  });
}

void PreviewController::finish(int request, const QString& key, double startedMs, const std::optional<QByteArray>& bytes,
                               const QString& failure) {
  // Superseded requests, including those dropped by close(), change neither the PDF nor the error
  // nor the loading flag.
  const bool newest = m_requests.isLatest(request);
  if (newest) {
    if (bytes) {
      m_pdf = *bytes;
      ++m_pdfRevision;
      m_loadedKey = key;
      m_error.clear();
      emit pdfChanged();
    } else {
      // For example, started at 1000.0 ms and failing at 31000.456 ms gives the duration
      // "30000.46".
      const double took = double(m_clock.nsecsElapsed()) / 1e6 - startedMs;
      m_error = lookUp(QStringLiteral("printPreview.errorWithDuration"),
                       {{QStringLiteral("errorMessage"), failure}, {QStringLiteral("duration"), QString::number(took, 'f', 2)}});
      // Without a loaded key, later document changes no longer trigger the debounce.
      m_loadedKey.reset();
      if (!m_pdf.isEmpty()) {
        m_pdf.clear();
        ++m_pdfRevision;
        emit pdfChanged();
      }
    }
    m_loading = false;
  }
  // Cleared only while it still names this request's key, so a newer request's pending key
  // survives an older answer.
  if (m_pendingKey && *m_pendingKey == key) m_pendingKey.reset();
  emit stateChanged();
}

}  // namespace linewright::ui
