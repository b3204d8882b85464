/*
 * Edits the logo of a QR code: upload or change a logo file, remove it, set its size, and switch
 * it between raster and a vectorized trace. The section holds a copy of the options and element id
 * from showOptions, and each control builds a new QROptions from that copy and emits changed
 * rather than altering the copy itself. The copy is only replaced when showOptions is called
 * again, which is also what re-runs refresh. refresh derives every label, visibility and enabled
 * state from the copy and from m_vectorizing. Vectorizing runs asynchronously, and its result is
 * applied only if the same element id is still shown.
 */
#include "ui/editors/widgets/qr_logo_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "document/validation.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/editors/image_rules.h"
#include "ui/editors/qr_editor_rules.h"
#include "ui/editors/widgets/editor_controls.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

// Widgets are built first and wired afterwards; the closing retranslate runs refresh, so
// visibility and texts match the default options before any showOptions call.
QrLogoSection::QrLogoSection(Shell& shell, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("qrLogoSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(measures::spacing(2));
  m_logoLabel = settingsLabel(this);
  column->addWidget(m_logoLabel);
  auto* row = new QVBoxLayout();
  row->setSpacing(measures::spacing(1));
  m_upload = new QPushButton(this);
  m_upload->setObjectName(QStringLiteral("qrUploadLogo"));
  m_upload->setProperty("role", QStringLiteral("paletteButton"));
  m_remove = new QPushButton(this);
  m_remove->setObjectName(QStringLiteral("qrRemoveLogo"));
  m_remove->setProperty("role", QStringLiteral("cancelButton"));
  row->addWidget(m_upload);
  row->addWidget(m_remove);
  column->addLayout(row);
  m_logoError = new EditorMessage(QStringLiteral("validation"), this);
  m_logoError->setObjectName(QStringLiteral("qrLogoError"));
  column->addWidget(m_logoError);
  connect(m_upload, &QPushButton::clicked, this, &QrLogoSection::chooseLogo);
  // Only the dismissed error is local; the cleared logo reaches the controls once the options come
  // back through showOptions.
  connect(m_remove, &QPushButton::clicked, this, [this] {
    m_logoError->dismiss();
    emit changed(withoutLogo(m_options));
  });

  m_logoSettings = new QWidget(this);
  m_logoSettings->setObjectName(QStringLiteral("qrLogoSettings"));
  auto* settings = new QVBoxLayout(m_logoSettings);
  settings->setContentsMargins(0, 0, 0, 0);
  settings->setSpacing(measures::spacing(2));
  column->addWidget(m_logoSettings);
  m_logoHint = new QLabel(m_logoSettings);
  m_logoHint->setProperty("role", QStringLiteral("note"));
  m_logoHint->setWordWrap(true);
  settings->addWidget(m_logoHint);
  m_logoSizeLabel = settingsLabel(m_logoSettings);
  m_logoSize = new QSlider(Qt::Horizontal, m_logoSettings);
  m_logoSize->setObjectName(QStringLiteral("qrLogoSize"));
  m_logoSize->setLayoutDirection(Qt::LeftToRight);
  m_logoSize->setSingleStep(1);
  m_logoSize->setPageStep(5);
  m_logoSizeLabel->setBuddy(m_logoSize);
  settings->addWidget(m_logoSizeLabel);
  settings->addWidget(m_logoSize);
  // Keeps the shell's control gesture set for as long as the slider handle is held down.
  connect(m_logoSize, &QSlider::sliderPressed, &m_shell, [this] { m_shell.setControlGesture(true); });
  connect(m_logoSize, &QSlider::sliderReleased, &m_shell, [this] { m_shell.setControlGesture(false); });
  // The slider position is turned into a ratio that depends on the current error correction level;
  // when that ratio equals the stored one, nothing is emitted.
  connect(m_logoSize, &QSlider::valueChanged, this, [this](int p) {
    document::QROptions next = m_options;
    next.logoSizeRatio = logoRatioFromSlider(p, m_options.errorCorrection);
    if (next.logoSizeRatio == m_options.logoSizeRatio) return;
    emit changed(next);
  });
  m_logoWarning = new QLabel(m_logoSettings);
  m_logoWarning->setObjectName(QStringLiteral("qrLogoWarning"));
  m_logoWarning->setProperty("role", QStringLiteral("warningText"));
  m_logoWarning->setWordWrap(true);
  settings->addWidget(m_logoWarning);

  auto* formatRow = new QHBoxLayout();
  m_formatLabel = settingsLabel(m_logoSettings);
  m_formatBadge = new QLabel(m_logoSettings);
  m_formatBadge->setObjectName(QStringLiteral("qrLogoFormat"));
  m_formatBadge->setProperty("role", QStringLiteral("badge"));
  formatRow->addWidget(m_formatLabel);
  formatRow->addWidget(m_formatBadge);
  formatRow->addStretch(1);
  settings->addLayout(formatRow);
  m_vectorize = new QPushButton(m_logoSettings);
  m_vectorize->setObjectName(QStringLiteral("qrVectorize"));
  m_vectorize->setProperty("role", QStringLiteral("paletteButton"));
  m_revert = new QPushButton(m_logoSettings);
  m_revert->setObjectName(QStringLiteral("qrRevertToRaster"));
  m_revert->setProperty("role", QStringLiteral("paletteButton"));
  settings->addWidget(m_vectorize);
  settings->addWidget(m_revert);
  m_vectorizeError = new EditorMessage(QStringLiteral("validation"), m_logoSettings);
  m_vectorizeError->setObjectName(QStringLiteral("qrVectorizeError"));
  settings->addWidget(m_vectorizeError);
  m_vectorInfo = new QLabel(m_logoSettings);
  m_vectorInfo->setProperty("role", QStringLiteral("note"));
  m_vectorInfo->setWordWrap(true);
  settings->addWidget(m_vectorInfo);
  connect(m_vectorize, &QPushButton::clicked, this, &QrLogoSection::vectorize);
  // Only the vector flag and trace are cleared; logoData is kept, so the raster logo stays and
  // refresh shows the raster badge again.
  connect(m_revert, &QPushButton::clicked, this, [this] {
    document::QROptions next = m_options;
    next.logoVectorized = false;
    next.logoVectorData.reset();
    emit changed(next);
  });
  connect(&m_i18n, &I18n::languageChanged, this, &QrLogoSection::retranslate);
  retranslate();
}

// The only place the working copy and element id are replaced; both are later read by the controls
// and by the vectorize continuation.
void QrLogoSection::showOptions(const document::QROptions& options, const std::string& elementId) {
  m_options = options;
  m_elementId = elementId;
  refresh();
}

// Only texts that never change with the options are set here; upload, size, warning, badge and
// vectorize texts depend on state and are set in refresh.
void QrLogoSection::retranslate() {
  m_logoLabel->setText(m_i18n.t(QStringLiteral("qrEditor.logo")));
  m_remove->setText(m_i18n.t(QStringLiteral("qrEditor.removeLogo")));
  m_logoHint->setText(m_i18n.t(QStringLiteral("qrEditor.logoTransparencyHint")));
  m_formatLabel->setText(m_i18n.t(QStringLiteral("qrEditor.logoFormat")));
  m_revert->setText(m_i18n.t(QStringLiteral("qrEditor.revertToRaster")));
  m_vectorInfo->setText(m_i18n.t(QStringLiteral("qrEditor.vectorLogoInfo")));
  refresh();
}

void QrLogoSection::refresh() {
  // A null pointer and an empty byte vector both count as no logo, so the remove button and the
  // settings are hidden.
  const bool present = m_options.logoData && !m_options.logoData->empty();
  m_upload->setText(m_i18n.t(present ? QStringLiteral("qrEditor.changeLogo") : QStringLiteral("qrEditor.uploadLogo")));
  m_upload->setAccessibleName(m_upload->text());
  m_remove->setVisible(present);
  m_logoSettings->setVisible(present);
  // With no logo, the hidden settings keep their old texts and slider value until a logo is
  // present again.
  if (!present) return;
  const int percent = logoSizePercent(m_options.logoSizeRatio);
  m_logoSizeLabel->setText(m_i18n.t(QStringLiteral("qrEditor.logoSize"), {{QStringLiteral("value"), QString::number(percent)}}));
  m_logoSize->setAccessibleName(m_logoSizeLabel->text());
  {
    // Without the blocker, setRange clamping the value or setValue would fire valueChanged and
    // emit a change the user never made.
    const QSignalBlocker block(m_logoSize);
    m_logoSize->setRange(10, logoSliderMaximum(m_options.errorCorrection));
    // During a drag the handle is left where the user holds it, so an echo of the options does not
    // pull it back.
    if (!m_logoSize->isSliderDown()) m_logoSize->setValue(percent);
  }
  // When no advice key is returned, the warning is cleared and hidden.
  const auto warning = logoAdviceKey(m_options.logoSizeRatio, m_options.errorCorrection);
  m_logoWarning->setText(warning ? m_i18n.t(QString::fromStdString(*warning)) : QString());
  m_logoWarning->setVisible(warning.has_value());
  // The flag counts as vectorized only when trace data is also present; a set flag with no data
  // shows the raster badge and the vectorize button.
  const bool vector = m_options.logoVectorized.value_or(false) && m_options.logoVectorData.has_value();
  m_formatBadge->setText(m_i18n.t(vector ? QStringLiteral("qrEditor.logoVectorized") : QStringLiteral("qrEditor.logoRaster")));
  m_vectorize->setVisible(!vector);
  m_vectorInfo->setVisible(!vector);
  m_revert->setVisible(vector);
  // While a trace runs, the button is disabled and its text changes; vectorize also refuses to
  // start a second trace.
  m_vectorize->setEnabled(!m_vectorizing);
  m_vectorize->setText(m_i18n.t(m_vectorizing ? QStringLiteral("qrEditor.vectorizing") : QStringLiteral("qrEditor.vectorizeLogo")));
  m_vectorize->setAccessibleName(m_vectorize->text());
}

// Without platform services the dialog is never shown and nothing changes.
void QrLogoSection::chooseLogo() {
  PlatformServices* services = platformServices();
  if (!services) return;
  const QStringList chosen = services->openFileDialog(
      m_i18n.t(QStringLiteral("qrEditor.uploadLogo")),
      FileFilter{m_i18n.t(QStringLiteral("fileDialogs.imagesFilter")), {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}}, false);
  if (chosen.isEmpty()) {
    // No file: the error goes, the options are handed over without a logo file change.
    m_logoError->dismiss();
    return;
  }
  uploadLogoFile(chosen.first());
}

// Runs read, resize, size check, then withUploadedLogo. A read or resize failure leaves the
// current logo untouched, but an oversize result emits options with the logo removed.
void QrLogoSection::uploadLogoFile(const QString& path) {
  m_logoError->dismiss();
  // The user sees only the generic failure text for LOGO_ERROR_MS; the detail goes to the log
  // alone.
  auto failed = [this](const QString& detail) {
    const QString text = m_i18n.t(QStringLiteral("qrEditor.failedToLoadLogo"));
    m_logoError->showMessage(text, LOGO_ERROR_MS);
    logError(text + QStringLiteral(": ") + detail);
  };
  PlatformServices* services = platformServices();
  // The earlier error is already dismissed, so a missing service ends silently.
  if (!services) return;
  const auto read = services->readFile(path);
  if (!read.ok()) {
    failed(QString::fromStdString(read.error()));
    return;
  }
  // The size limit below is checked against these resized bytes, not against the file as read.
  const auto resized = resizeImageIfNeeded(read.value(), RESIZE_MAX_SIDE_PX, RESIZE_JPEG_QUALITY);
  if (!resized.ok()) {
    failed(QString::fromStdString(resized.error()));
    return;
  }
  const QByteArray& bytes = resized.value();
  if (std::size_t(bytes.size()) > document::MAX_LOGO_FILE_SIZE_BYTES) {
    const auto [size, max] = logoFileSizeValues(std::size_t(bytes.size()));
    const QString text = m_i18n.t(QStringLiteral("qrEditor.fileSizeExceeds"),
                                  {{QStringLiteral("fileSize"), QString::fromStdString(size)},
                                   {QStringLiteral("maxSize"), QString::fromStdString(max)}});
    m_logoError->showMessage(text, LOGO_ERROR_MS);
    logError(text);
    emit changed(withoutLogo(m_options));
    return;
  }
  // The bytes are copied into a shared const vector that the new options point to.
  document::QROptions next = withUploadedLogo(
      m_options, std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
  emit changed(next);
}

// Ignored while a trace is running or when there is no logo bytes to trace.
void QrLogoSection::vectorize() {
  if (m_vectorizing || !m_options.logoData || m_options.logoData->empty()) return;
  // The flag is set and refresh runs before the trace starts, so the button is already disabled
  // when the asynchronous work begins.
  m_vectorizing = true;
  m_vectorizeError->dismiss();
  refresh();
  // The id is copied so the continuation can tell whether a different code was shown while the
  // trace ran.
  const std::string id = m_elementId;
  vectorizeLogo(m_options.logoData).then(this, [this, id](const Result<std::string>& svg) {
    // The flag is cleared on every path; the success path calls no refresh here, so the button
    // updates only when showOptions runs refresh again.
    m_vectorizing = false;
    if (!svg.ok()) {
      const QString error = QString::fromStdString(svg.error());
      const QString text = m_i18n.t(QStringLiteral("qrEditor.vectorizeFailed"), {{QStringLiteral("error"), error}});
      m_vectorizeError->showMessage(text, LOGO_ERROR_MS);
      logError(text);
      refresh();
      return;
    }
    if (id != m_elementId) {  // another code is shown now: the trace belongs to the one before
      refresh();
      return;
    }
    // Built from the options current when the trace finishes, so edits made during the trace are
    // kept.
    document::QROptions next = m_options;
    next.logoVectorized = true;
    next.logoVectorData = svg.value();
    emit changed(next);
  });
}

}  // namespace linewright::ui
