#include "ui/header/preset_selector.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "document/builtin_presets.h"
#include "ui/document_flows/document_flows.h"
#include "ui/i18n/i18n.h"
#include "ui/theme/header_scaling.h"

namespace linewright::ui {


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
  m_combo->addItem(QString());
  for (const std::string& name : document::getBuiltinPresetNames()) {
    const QString text = QString::fromStdString(name);
    m_combo->addItem(presetShownName(text), text);
  }
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    const QString name = m_combo->itemData(index).toString();
    {
      // The selector returns to its first entry whatever the flow does.
      const QSignalBlocker block(m_combo);
      m_combo->setCurrentIndex(0);
    }
    if (!name.isEmpty()) m_flows.loadPreset(name);
  });
  connect(&m_flows, &DocumentFlows::presetSelectorRequested, this, &PresetSelector::openList);
  connect(&m_i18n, &I18n::languageChanged, this, &PresetSelector::retranslate);
  retranslate();
  applyWindowWidth(1200);
}

void PresetSelector::retranslate() {
  m_label->setText(m_i18n.t(QStringLiteral("header.templatePresetsHeading")));
  m_combo->setItemText(0, m_i18n.t(QStringLiteral("header.choosePreset")));
  m_combo->setToolTip(m_i18n.t(QStringLiteral("header.templatesTooltip")));
  m_combo->setAccessibleName(m_i18n.t(QStringLiteral("header.templatesAria")));
  if (window()) applyWindowWidth(window()->width());
}

void PresetSelector::openList() {
  // Asked for from the start screen, the list opens as the main view appears: its box is not
  // laid out yet and the list would open at the window's corner. It opens under its box once the
  // window has shown and placed it.
  if (!m_combo->isVisible()) {
    m_openWhenShown = true;
    return;
  }
  QTimer::singleShot(0, m_combo, [this] {
    m_combo->setFocus(Qt::OtherFocusReason);
    m_combo->showPopup();
  });
}

void PresetSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (std::exchange(m_openWhenShown, false)) openList();
  if (QWidget* top = window(); top && top != this) {
    top->removeEventFilter(this);
    top->installEventFilter(this);
    applyWindowWidth(top->width());
  }
}

bool PresetSelector::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::Resize) applyWindowWidth(window()->width());
  return QWidget::eventFilter(watched, event);
}

void PresetSelector::applyWindowWidth(int width) {
  const double scale = settingsControlScale(width);
  // Russian labels are longer: the selector's text is slightly smaller there.
  const double language = m_i18n.language() == QLatin1String("ru") ? 0.9 : 1.0;
  m_combo->setStyleSheet(headerControlSheet(scale, language));
  m_combo->setMinimumHeight(headerControlMinHeight(scale));
  m_label->setStyleSheet(headerLabelSheet(scale));
  // From 1200 px up the label stands above the control.
  m_label->setVisible(width >= 1200);
}

}  // namespace linewright::ui
