/*
 * Builds the header's four document buttons and forwards each click to the matching DocumentFlows
 * action. refresh re-reads the shell's UI state and the current language whenever either changes.
 * It swaps in busy labels, tooltips and accessible texts, and disables the buttons whose operation
 * is running.
 */
#include "ui/header/document_controls.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/document_flows/document_flows.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// Shared set-up for a header button: object name, role and tone properties, minimum height and a
// pointing-hand cursor.
QPushButton* headerButton(const char* name, const char* tone, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setProperty("role", QStringLiteral("headerButton"));
  b->setProperty("tone", QString::fromLatin1(tone));
  b->setMinimumHeight(measures::HEADER_BUTTON_MIN_HEIGHT);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

DocumentControls::DocumentControls(DocumentFlows& flows, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_flows(flows), m_i18n(i18n) {
  setObjectName(QStringLiteral("documentControls"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(measures::spacing(2));
  m_save = headerButton("saveTemplateButton", "info", this);
  m_open = headerButton("openTemplateButton", "info", this);
  m_preview = headerButton("previewButton", "warning", this);
  m_export = headerButton("exportPdfButton", "success", this);
  for (QPushButton* b : {m_save, m_open, m_preview, m_export}) row->addWidget(b);

  connect(m_save, &QPushButton::clicked, this, [this] { m_flows.saveTemplate(); });
  connect(m_open, &QPushButton::clicked, this, [this] { m_flows.startOpenFlow(); });
  connect(m_preview, &QPushButton::clicked, this, [this] { m_flows.openPreview(); });
  connect(m_export, &QPushButton::clicked, this, [this] { m_flows.exportPdf(); });
  // Both the UI state and the language affect the texts, so either signal triggers a full refresh.
  connect(&m_flows.shell(), &Shell::uiStateChanged, this, &DocumentControls::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &DocumentControls::refresh);
  // Called once here so the buttons have text before the first signal arrives.
  refresh();
}

void DocumentControls::refresh() {
  const UiState& s = m_flows.shell().uiState();
  // Translation keys are plain ASCII, converted with fromLatin1 before the lookup.
  auto t = [this](const char* key) { return m_i18n.t(QString::fromLatin1(key)); };
  m_save->setText(s.isSavingTemplate ? t("header.saving") : t("header.saveTemplate"));
  m_open->setText(s.isLoadingTemplate ? t("header.loading") : t("header.openTemplate"));
  // Preview has no busy state: its text never changes and it stays enabled.
  m_preview->setText(t("header.preview"));
  m_export->setText(s.isExporting ? t("header.exporting") : t("header.exportPDF"));
  m_save->setToolTip(t("header.saveTemplateTooltip"));
  m_open->setToolTip(t("header.loadTemplateTooltip"));
  m_preview->setToolTip(t("header.previewTooltip"));
  m_export->setToolTip(t("header.exportPDFTooltip"));
  m_save->setAccessibleName(t("header.saveTemplateAria"));
  m_open->setAccessibleName(t("header.openTemplateAria"));
  m_preview->setAccessibleName(t("header.previewAria"));
  m_export->setAccessibleName(t("header.exportPDFAria"));

  // A running save or load disables both Save and Open, while Export is disabled only during an
  // export.
  const bool fileBusy = s.isSavingTemplate || s.isLoadingTemplate;
  m_save->setEnabled(!fileBusy);
  m_open->setEnabled(!fileBusy);
  m_export->setEnabled(!s.isExporting);
  // Busy buttons say so to assistive technology too.
  m_save->setAccessibleDescription(s.isSavingTemplate ? t("header.saving") : QString());
  m_open->setAccessibleDescription(s.isLoadingTemplate ? t("header.loading") : QString());
  m_export->setAccessibleDescription(s.isExporting ? t("header.exporting") : QString());
}

}  // namespace linewright::ui
