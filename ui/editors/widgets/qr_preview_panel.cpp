// The QR code editor's preview: rendered 300 ms after the working options last changed, off the
// interface thread; only the newest render started may show its result. The scan verdict is
// worked out beside each render and shown under the preview.

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QLabel>
#include <QPixmap>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QToolButton>
#include <QVBoxLayout>

#include "document/validation.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/diagnostics/engine_channel.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/shell.h"
#include "ui/shell/shell_rules.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

// Debug lines (render times) are off unless QT_LOGGING_RULES turns them on.
Q_LOGGING_CATEGORY(qrPreviewLog, "linewright.editors.qr", QtInfoMsg)

// The workers that ask the engine for previews and wait for its answer. Their own pool: a waiting
// request never holds a thread that picture decoding elsewhere in the window needs.
namespace {
QThreadPool& previewPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives as long as the process, like the engine's pool
    p->setMaxThreadCount(4);
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

// The largest side the preview shows, px.
constexpr int PREVIEW_SIDE_PX = 220;
}  // namespace

QByteArray qrOptionsKey(const document::QROptions& o) {
  QByteArray key;
  auto add = [&key](const QByteArray& part) {
    key += part;
    key += '\x1f';
  };
  auto color = [](const document::Color& c) { return QByteArray::number(c[0]) + ',' + QByteArray::number(c[1]) + ',' + QByteArray::number(c[2]); };
  add(QByteArray::fromStdString(o.data));
  add(QByteArray::number(o.size));
  add(color(o.foregroundColor));
  add(color(o.backgroundColor));
  add(QByteArray::fromStdString(o.errorCorrection + "|" + o.shape + "|" + o.colorMode));
  if (o.colorMode == "gradient" && o.gradient) {
    add(color(o.gradient->startColor) + color(o.gradient->endColor) + QByteArray::fromStdString(o.gradient->direction));
  }
  // Logo bytes are shared and never change in place: their address and size tell them apart.
  add(QByteArray::number(quintptr(o.logoData.get())) + ':' + QByteArray::number(qulonglong(o.logoData ? o.logoData->size() : 0)));
  add(o.logoSizeRatio ? QByteArray::number(*o.logoSizeRatio) : QByteArray("-"));
  add(o.logoVectorized ? QByteArray::number(int(*o.logoVectorized)) : QByteArray("-"));
  add(o.logoVectorData ? QCryptographicHash::hash(QByteArray::fromStdString(*o.logoVectorData), QCryptographicHash::Md5)
                       : QByteArray("-"));
  add(o.transparency ? QByteArray::number(*o.transparency) : QByteArray("-"));
  add(QByteArray::fromStdString(o.cornerStyle.value_or("-")));
  return key;
}

void QRCodeEditor::buildPreview(QVBoxLayout* column) {
  auto* row = new QHBoxLayout();
  m_previewLabel = settingsLabel(m_form);
  m_previewToggle = new QToolButton(m_form);
  m_previewToggle->setObjectName(QStringLiteral("qrPreviewToggle"));
  m_previewToggle->setCheckable(true);
  row->addWidget(m_previewLabel, 1);
  row->addWidget(m_previewToggle);
  column->addLayout(row);
  m_previewArea = new PreviewPane(PREVIEW_SIDE_PX + 8, m_form);
  m_previewArea->setObjectName(QStringLiteral("qrPreviewArea"));
  m_previewArea->setProperty("role", QStringLiteral("note"));
  m_previewArea->hide();
  column->addWidget(m_previewArea);
  m_verdict = new QLabel(m_form);
  m_verdict->setObjectName(QStringLiteral("qrScanVerdict"));
  m_verdict->setProperty("role", QStringLiteral("scanVerdict"));
  m_verdict->setWordWrap(true);
  m_verdict->hide();
  column->addWidget(m_verdict);
  connect(m_previewToggle, &QToolButton::toggled, this, [this](bool open) {
    m_expanded = open;
    retranslatePreview();
    showPreview();
  });
  m_debounce = new QTimer(this);
  m_debounce->setObjectName(QStringLiteral("qrPreviewDebounce"));
  m_debounce->setSingleShot(true);
  m_debounce->setInterval(PREVIEW_DEBOUNCE_MS);
  connect(m_debounce, &QTimer::timeout, this, &QRCodeEditor::render);
}

void QRCodeEditor::retranslatePreview() {
  m_previewLabel->setText(m_i18n.t(QStringLiteral("qrEditor.preview")));
  const bool rtl = m_i18n.layoutDirection() == Qt::RightToLeft;
  const QString arrow = m_expanded ? QStringLiteral("▼") : (rtl ? QStringLiteral("◀") : QStringLiteral("▶"));
  m_previewToggle->setText(arrow + QLatin1Char(' ') +
                           m_i18n.t(m_expanded ? QStringLiteral("qrEditor.collapse") : QStringLiteral("qrEditor.expand")));
  m_previewToggle->setAccessibleName(
      m_i18n.t(m_expanded ? QStringLiteral("qrEditor.collapsePreview") : QStringLiteral("qrEditor.expandPreview")));
}

void QRCodeEditor::schedulePreview() {
  // Every change of the working options (or of the engine's availability) renders again once
  // they have rested for 300 ms; an unchanged record renders nothing.
  const QByteArray key = qrOptionsKey(m_options) + QByteArray::number(int(isEngineChannelAvailable()));
  if (key == m_renderedKey) {
    m_debounce->stop();
    return;
  }
  m_debounce->start();
}

void QRCodeEditor::render() {
  m_renderedKey = qrOptionsKey(m_options) + QByteArray::number(int(isEngineChannelAvailable()));
  const document::QROptions options = m_options;
  const int serial = ++m_renderSerial;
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
  if (!isEngineChannelAvailable()) {
    m_engineAvailable = false;
    drop();
    m_generating = false;
    showPreview();
    emit renderFinished(serial, true);
    return;
  }
  m_engineAvailable = true;
  const auto check = document::validateQRCodeDataLength(options.data, options.errorCorrection);
  if (!check.valid) {
    logError(QString::fromStdString(check.error));
    drop();
    m_previewError = QString::fromStdString(check.error);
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
  const int side = std::min(PREVIEW_SIDE_PX, std::max(120, m_form->width() - 8));
  // Even building the request (the logo copied into it, the options read back) stays off the
  // interface thread: the worker asks the engine and waits for it.
  QtConcurrent::run(&previewPool(), [options] { return generateQRCode(options).result(); })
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
        if (serial != m_renderSerial) {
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

void QRCodeEditor::judge(const document::QROptions& options, int serial) {
  // The verdict judges the options of the preview just shown, on its own worker, once the
  // preview no longer needs the processor.
  // Judged where the code stands on the page when one is selected, else on its own.
  const Selection selection = m_shell.selection();
  const document::QRCodeOptions judged = mapQROptionsToQRCodeOptions(options);
  const bool placed = selection.kind == ElementKind::Qr && selection.index >= 0 &&
                      selection.index < int(m_shell.document().qrCodeElements.size());
  (placed ? computeScanVerdictInPlace(m_shell.document(), selection.index, &judged) : computeScanVerdict(judged))
      .then(this, [this, serial](const std::optional<ScanVerdictCodes>& codes) {
        if (serial != m_renderSerial) return;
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

QString QRCodeEditor::verdictText() const { return m_verdict->isHidden() ? QString() : m_verdict->accessibleName(); }

void QRCodeEditor::showPreview() {
  m_previewArea->setVisible(m_expanded);
  if (!m_expanded) return;
  const bool failed = m_engineAvailable && !m_generating && !m_previewError.isEmpty();
  setRole(m_previewArea, failed ? QStringLiteral("validation") : QStringLiteral("note"));
  if (!m_engineAvailable) {
    m_previewArea->showText(m_i18n.t(QStringLiteral("qrEditor.previewRequiresDesktop"), {},
                                     QStringLiteral("QR code previews are only available in the desktop application. "
                                                    "Please run the application as the desktop app.")));
  } else if (m_generating) {
    m_previewArea->showText(m_i18n.t(QStringLiteral("qrEditor.generating")));
  } else if (failed) {
    m_previewArea->showText(m_previewError);
  } else if (!m_previewImage.isNull()) {
    const int side = std::min(PREVIEW_SIDE_PX, std::max(120, m_form->width() - 8));
    // Scaled on the worker for the width the panel had; again here only when the panel changed.
    const QImage shown = m_previewShown.width() == side || m_previewShown.height() == side
                             ? m_previewShown
                             : m_previewImage.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_previewArea->showImage(QPixmap::fromImage(shown), m_i18n.t(QStringLiteral("qrEditor.qrCodePreview")));
  } else {
    m_previewArea->showText(m_i18n.t(QStringLiteral("qrEditor.enterTextToGeneratePreview")));
  }
}

}  // namespace linewright::ui
