#include "ui/editors/widgets/qr_preview_panel.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/validation.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/wrapping_button.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

// Debug lines (render times) are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(qrPreviewLog, "linewright.editors.qr", QtInfoMsg)

namespace {
// The largest side the preview shows, px.
constexpr int PREVIEW_SIDE_PX = 220;

// What a preview depends on: the code the options make, with its vector logo.
QByteArray previewKey(const document::QROptions& options) {
  return QByteArray::fromStdString(document::qrRenderingKey(document::mapQROptionsToQRCodeOptions(options), true));
}
}  // namespace

QrPreviewPanel::QrPreviewPanel(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("qrPreviewPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));
  m_label = settingsLabel(this);
  m_toggle = new WrappingToolButton(this);
  m_toggle->setObjectName(QStringLiteral("qrPreviewToggle"));
  m_toggle->setCheckable(true);
  column->addWidget(new PairRow(m_label, m_toggle, false, this));
  m_area = new PreviewPane(PREVIEW_SIDE_PX + 8, this);
  m_area->setObjectName(QStringLiteral("qrPreviewArea"));
  m_area->setProperty("role", QStringLiteral("note"));
  m_area->hide();
  column->addWidget(m_area);
  m_verdict = new QLabel(this);
  m_verdict->setObjectName(QStringLiteral("qrScanVerdict"));
  m_verdict->setProperty("role", QStringLiteral("scanVerdict"));
  m_verdict->setWordWrap(true);
  m_verdict->hide();
  column->addWidget(m_verdict);
  connect(m_toggle, &QToolButton::toggled, this, [this](bool open) {
    m_expanded = open;
    retranslate();
  });
  m_debounce = new QTimer(this);
  m_debounce->setObjectName(QStringLiteral("qrPreviewDebounce"));
  m_debounce->setSingleShot(true);
  m_debounce->setInterval(QR_PREVIEW_DEBOUNCE_MS);
  connect(m_debounce, &QTimer::timeout, this, &QrPreviewPanel::render);
  connect(&m_i18n, &I18n::languageChanged, this, &QrPreviewPanel::retranslate);
  retranslate();
}

void QrPreviewPanel::retranslate() {
  m_label->setText(m_i18n.t(QStringLiteral("qrEditor.preview")));
  const bool rtl = m_i18n.layoutDirection() == Qt::RightToLeft;
  const QString arrow = m_expanded ? QStringLiteral("▼") : (rtl ? QStringLiteral("◀") : QStringLiteral("▶"));
  m_toggle->setText(arrow + QLatin1Char(' ') +
                    m_i18n.t(m_expanded ? QStringLiteral("qrEditor.collapse") : QStringLiteral("qrEditor.expand")));
  m_toggle->setAccessibleName(
      m_i18n.t(m_expanded ? QStringLiteral("qrEditor.collapsePreview") : QStringLiteral("qrEditor.expandPreview")));
  showPreview();
}

void QrPreviewPanel::setOptions(const document::QROptions& options) {
  m_options = options;
  schedule();
}

void QrPreviewPanel::schedule() {
  // Every change of the working options renders again once they have rested for 300 ms; an
  // unchanged record renders nothing.
  const QByteArray key = previewKey(m_options);
  if (key == m_renderedKey) {
    m_debounce->stop();
    return;
  }
  m_debounce->start();
}

int QrPreviewPanel::shownSide() const { return std::min(PREVIEW_SIDE_PX, std::max(120, width() - 8)); }

void QrPreviewPanel::render() {
  m_renderedKey = previewKey(m_options);
  const document::QROptions options = m_options;
  const int serial = m_renders.start();
  emit renderStarted(serial);
  m_previewError.clear();
  auto drop = [this, serial] {
    m_previewImage = QImage();
    m_previewShown = QImage();
    m_shownRender = serial;
    m_verdictSerial = serial;
    m_verdict->hide();
  };
  if (QString::fromStdString(options.data).trimmed().isEmpty()) {
    drop();
    m_generating = false;
    showPreview();
    emit renderFinished(serial, true);
    return;
  }
  if (const Status fits = document::validateQRCodeDataLength(options.data, options.errorCorrection); !fits) {
    logError(QString::fromStdString(fits.error()));
    drop();
    m_previewError = QString::fromStdString(fits.error());
    m_generating = false;
    showPreview();
    emit renderFinished(serial, true);
    return;
  }
  m_generating = true;
  showPreview();
  QElapsedTimer started;
  started.start();
  // The picture is decoded and scaled for the panel on a worker; the interface thread only puts it
  // on screen.
  struct Rendered {
    Result<QImage> image = QImage();
    QImage shown;
  };
  const int side = shownSide();
  // Even building the request (the logo copied into it, the options read back) stays off the
  // interface thread; the worker hands over the engine's future and nothing waits on it.
  QtConcurrent::run([options] { return generateQRCode(options); })
      .unwrap()
      .then([side](const Result<QByteArray>& png) {
        Rendered r;
        if (!png.ok()) {
          r.image = linewright::fail(png.error());
          return r;
        }
        QImage image;
        image.loadFromData(png.value(), "PNG");
        r.shown = image.isNull() ? QImage() : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        r.image = std::move(image);
        return r;
      })
      .then(this, [this, serial, started, options](const Rendered& rendered) {
        // A render that finishes after a newer one started shows nothing: the newer one decides.
        if (!m_renders.isLatest(serial)) {
          emit renderFinished(serial, false);
          return;
        }
        const double ms = double(started.nsecsElapsed()) / 1e6;
        m_generating = false;
        m_shownRender = serial;
        if (rendered.image.ok()) {
          qCDebug(qrPreviewLog).noquote() << QStringLiteral("QR code preview generation took %1ms").arg(ms, 0, 'f', 2);
          m_previewImage = rendered.image.value();
          m_previewShown = rendered.shown;
        } else {
          logError(QStringLiteral("Failed to generate QR code preview (took %1ms): %2")
                       .arg(ms, 0, 'f', 2)
                       .arg(QString::fromStdString(rendered.image.error())));
          m_previewImage = QImage();
          m_previewShown = QImage();
          m_previewError = QString::fromStdString(rendered.image.error());
        }
        showPreview();
        emit renderFinished(serial, true);
        judge(options, serial);
      });
}

void QrPreviewPanel::judge(const document::QROptions& options, int serial) {
  // The verdict judges the options of the preview just shown, on its own worker, once the
  // preview no longer needs the processor.
  // Judged where the code stands on the page when one is selected, else on its own.
  const Selection selection = m_shell.selection();
  const document::QRCodeOptions judged = document::mapQROptionsToQRCodeOptions(options);
  const bool placed = selection.kind == ElementKind::Qr && selection.index >= 0 &&
                      selection.index < int(m_shell.document().qrCodeElements.size());
  (placed ? computeScanVerdictInPlace(m_shell.document(), selection.index, &judged) : computeScanVerdict(judged))
      .then(this, [this, serial](const std::optional<ScanVerdictCodes>& codes) {
        if (!m_renders.isLatest(serial)) return;
        m_verdictSerial = serial;
        if (!codes) {
          m_verdict->hide();
          return;
        }
        const ScanVerdictView view = describeScanVerdict(*codes, [this](const QString& key, const QHash<QString, QString>& values,
                                                                        const QString& english) {
          return m_i18n.t(key, values, english);
        });
        m_verdictWarning = view.warning;
        m_verdict->setText((view.warning ? QStringLiteral("⚠ ") : QStringLiteral("✓ ")) + view.text);
        m_verdict->setAccessibleName(view.text);
        if (m_verdict->property("warning").toBool() != view.warning || !m_verdict->property("warning").isValid()) {
          m_verdict->setProperty("warning", view.warning);
          repolish(m_verdict);
        }
        m_verdict->show();
        emit verdictShown();
      });
}

QString QrPreviewPanel::verdictText() const { return m_verdict->isHidden() ? QString() : m_verdict->accessibleName(); }

void QrPreviewPanel::showPreview() {
  m_area->setVisible(m_expanded);
  if (!m_expanded) return;
  const bool failed = !m_generating && !m_previewError.isEmpty();
  setRole(m_area, failed ? QStringLiteral("validation") : QStringLiteral("note"));
  if (m_generating) {
    m_area->showText(m_i18n.t(QStringLiteral("qrEditor.generating")));
  } else if (failed) {
    m_area->showText(m_previewError);
  } else if (!m_previewImage.isNull()) {
    const int side = shownSide();
    // Scaled on the worker for the width the panel had; again here only when the panel changed.
    const QImage shown = m_previewShown.width() == side || m_previewShown.height() == side
                             ? m_previewShown
                             : m_previewImage.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_area->showImage(QPixmap::fromImage(shown), m_i18n.t(QStringLiteral("qrEditor.qrCodePreview")));
  } else {
    m_area->showText(m_i18n.t(QStringLiteral("qrEditor.enterTextToGeneratePreview")));
  }
}

}  // namespace linewright::ui
