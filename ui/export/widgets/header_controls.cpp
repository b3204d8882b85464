/*
 * Two header widgets that act through DocumentFlows and take their texts from I18n.
 * DocumentControls holds four buttons whose clicks call the save, open, preview and export flows.
 * It redoes all labels, tooltips, accessible texts and enabled states from Shell's UiState on
 * every uiStateChanged or languageChanged. PresetSelector is a combo box whose first entry is a
 * blank placeholder, followed by the built-in preset names. Choosing a preset asks the flow to
 * load it and resets the box to the placeholder. Its font, padding and height follow the top-level
 * window's width, tracked by a filter installed on that window each time the selector is shown.
 */
#include "ui/export/widgets/header_controls.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "document/builtin_presets.h"
#include "ui/diagnostics/engine_channel.h"
#include "ui/export/document_flows.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/theme/header_scaling.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// Buttons differ only in object name and in the "tone" property; their text is filled in later by
// DocumentControls::refresh.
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
  // refresh rebuilds everything from the current state rather than reacting to single fields, so
  // either signal can call it.
  connect(&m_flows.shell(), &Shell::uiStateChanged, this, &DocumentControls::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &DocumentControls::refresh);
  // Neither signal has fired yet, so this first call gives the buttons their text and enabled
  // states.
  refresh();
}

void DocumentControls::refresh() {
  const UiState& s = m_flows.shell().uiState();
  // Keys are Latin-1 C strings turned into QStrings for the lookup.
  auto t = [this](const char* key) { return m_i18n.t(QString::fromLatin1(key)); };
  m_save->setText(s.isSavingTemplate ? t("header.saving") : t("header.saveTemplate"));
  m_open->setText(s.isLoadingTemplate ? t("header.loading") : t("header.openTemplate"));
  m_preview->setText(t("header.preview"));
  m_export->setText(s.isExporting ? t("header.exporting") : t("header.exportPDF"));
  m_save->setToolTip(t("header.saveTemplateTooltip"));
  m_open->setToolTip(t("header.loadTemplateTooltip"));
  // Without the engine channel, Preview is disabled (see below), and its tooltip explains that
  // instead of describing the action.
  m_preview->setToolTip(isEngineChannelAvailable() ? t("header.previewTooltip") : t("header.previewDesktopOnly"));
  m_export->setToolTip(t("header.exportPDFTooltip"));
  m_save->setAccessibleName(t("header.saveTemplateAria"));
  m_open->setAccessibleName(t("header.openTemplateAria"));
  m_preview->setAccessibleName(t("header.previewAria"));
  m_export->setAccessibleName(t("header.exportPDFAria"));

  // Saving and loading share one busy flag: while a template is being saved, Open is disabled too,
  // and the reverse. Export has its own flag, and Preview depends only on the engine channel.
  const bool fileBusy = s.isSavingTemplate || s.isLoadingTemplate;
  m_save->setEnabled(!fileBusy);
  m_open->setEnabled(!fileBusy);
  m_preview->setEnabled(isEngineChannelAvailable());
  m_export->setEnabled(!s.isExporting);
  // Busy buttons say so to assistive technology too.
  m_save->setAccessibleDescription(s.isSavingTemplate ? t("header.saving") : QString());
  m_open->setAccessibleDescription(s.isLoadingTemplate ? t("header.loading") : QString());
  m_export->setAccessibleDescription(s.isExporting ? t("header.exporting") : QString());
}

// ---- Preset selector ----------------------------------------------------------------------------

PresetSelector::PresetSelector(DocumentFlows& flows, I18n& i18n, QWidget* parent)
    : QWidget(parent), m_flows(flows), m_i18n(i18n) {
  setObjectName(QStringLiteral("presetSelector"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  m_label = new QLabel(this);
  m_label->setProperty("role", QStringLiteral("settingsLabel"));
  m_combo = new QComboBox(this);
  m_combo->setObjectName(QStringLiteral("presetSelectorBox"));
  m_label->setBuddy(m_combo);
  column->addWidget(m_label);
  column->addWidget(m_combo);
  // The placeholder has no item data; retranslate sets its text.
  m_combo->addItem(QString());
  for (const std::string& name : document::getBuiltinPresetNames()) {
    const QString text = QString::fromStdString(name);
    // The shown text capitalises the first letter and the data keeps the raw name. For example,
    // "letter" shows as "Letter", and "letter" goes to loadPreset.
    m_combo->addItem(text.left(1).toUpper() + text.mid(1), text);
  }
  // activated fires only on a user's choice, not on setCurrentIndex, so resetting the index below
  // does not re-enter this handler.
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    const QString name = m_combo->itemData(index).toString();
    {
      // The selector returns to its first entry whatever the flow does.
      const QSignalBlocker block(m_combo);
      m_combo->setCurrentIndex(0);
    }
    // Choosing the placeholder yields empty data and loads nothing.
    if (!name.isEmpty()) m_flows.loadPreset(name);
  });
  connect(&m_flows, &DocumentFlows::presetSelectorRequested, this, &PresetSelector::openList);
  connect(&m_i18n, &I18n::languageChanged, this, &PresetSelector::retranslate);
  retranslate();
  // Until a window width is known, 1200 px is assumed, so the label starts visible at full scale.
  applyWindowWidth(1200);
}

void PresetSelector::retranslate() {
  m_label->setText(m_i18n.t(QStringLiteral("header.templatePresetsHeading")));
  m_combo->setItemText(0, m_i18n.t(QStringLiteral("header.choosePreset")));
  m_combo->setToolTip(m_i18n.t(QStringLiteral("header.templatesTooltip")));
  m_combo->setAccessibleName(m_i18n.t(QStringLiteral("header.templatesAria")));
  // The width is reapplied because a language change can change the font factor.
  if (window()) applyWindowWidth(window()->width());
}

void PresetSelector::openList() {
  // The combo takes focus first so keyboard navigation continues in the list and after it closes.
  m_combo->setFocus(Qt::OtherFocusReason);
  m_combo->showPopup();
}

void PresetSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window can differ between shows, for example after reparenting. Removing first leaves a
  // single registration on the current window, and the current width is applied straight away. A
  // selector that is its own top-level window gets no filter.
  if (QWidget* top = window(); top && top != this) {
    top->removeEventFilter(this);
    top->installEventFilter(this);
    applyWindowWidth(top->width());
  }
}

bool PresetSelector::eventFilter(QObject* watched, QEvent* event) {
  // Only resizes of the current top-level window matter; every event still goes on to the base
  // filter.
  if (watched == window() && event->type() == QEvent::Resize) applyWindowWidth(window()->width());
  return QWidget::eventFilter(watched, event);
}

void PresetSelector::applyWindowWidth(int width) {
  // For example, a scale of 0.75 gives padding of 3 px by 6 px (4 and 8 scaled and rounded) and a
  // font of FONT_SM × 0.75, or × 0.675 in Russian.
  const double scale = settingsControlScale(width);
  // Russian labels are longer: the selector's text is slightly smaller there.
  const double language = m_i18n.language() == QLatin1String("ru") ? 0.9 : 1.0;
  const int fontPx = int(std::lround(measures::FONT_SM * scale * language));
  m_combo->setStyleSheet(QStringLiteral("font-size: %1px; padding: %2px %3px;")
                             .arg(fontPx)
                             .arg(int(std::lround(4 * scale)))
                             .arg(int(std::lround(8 * scale))));
  // The minimum height is 80 % of the touch-target size, scaled with the rest.
  m_combo->setMinimumHeight(int(std::lround(measures::MIN_TOUCH_TARGET * 0.8 * scale)));
  QFont labelFont = m_label->font();
  // The label's font never drops below 8 px, however small the scale gets.
  labelFont.setPixelSize(std::max(8, int(std::lround(measures::FONT_XS * scale))));
  m_label->setFont(labelFont);
  // From 1200 px up the label stands above the control.
  m_label->setVisible(width >= 1200);
}

}  // namespace linewright::ui
