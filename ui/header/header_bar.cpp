/*
 * Lays out the header on a two-column grid. The logo and title stack spans both rows on the left,
 * the action row sits top right in a horizontally scrolling area, and the settings row sits below
 * it. Undo, redo, the settings toggles and the support button are built here; the document
 * controls and preset selector are handed in later and slotted into fixed positions. Shell signals
 * keep undo and redo enabled only when usable, language changes re-run retranslate, and
 * applyWindowWidth resizes the logo, fonts, paddings and control scales.
 */
#include "ui/header/header_bar.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "ui/i18n/i18n.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/header/language_switcher.h"
#include "ui/header/performance_mode_toggle.h"
#include "ui/header/sound_toggle.h"
#include "ui/header/theme_toggle.h"
#include "ui/shell/shell.h"
#include "ui/theme/widgets/logo.h"
#include "ui/theme/header_scaling.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

HeaderBar::HeaderBar(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent)
    : QFrame(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("headerBar"));
  setProperty("role", QStringLiteral("header"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(measures::spacing(4), measures::spacing(2), measures::spacing(4), measures::spacing(2));
  grid->setHorizontalSpacing(measures::spacing(5));
  grid->setVerticalSpacing(measures::spacing(2));

  auto* titleGroup = new QWidget(this);
  auto* titleColumn = new QVBoxLayout(titleGroup);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(0);
  m_logo = new QLabel(titleGroup);
  m_logo->setObjectName(QStringLiteral("headerLogo"));
  m_logo->setAccessibleName(QStringLiteral("Linewright"));
  m_title = new QLabel(QStringLiteral("Linewright"), titleGroup);
  m_title->setObjectName(QStringLiteral("headerTitle"));
  m_title->setProperty("role", QStringLiteral("headerTitle"));
  m_subtitle = new QLabel(titleGroup);
  m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
  m_subtitle->setProperty("role", QStringLiteral("headerSubtitle"));
  titleColumn->addWidget(m_logo, 0, Qt::AlignHCenter);
  titleColumn->addWidget(m_title, 0, Qt::AlignHCenter);
  titleColumn->addWidget(m_subtitle, 0, Qt::AlignHCenter);
  // Column 0, rows 0-1: the title stack is centred vertically beside both rows.
  grid->addWidget(titleGroup, 0, 0, 2, 1, Qt::AlignVCenter);

  // The action row never wraps; it scrolls sideways when it does not fit.
  auto* actionScroll = new QScrollArea(this);
  actionScroll->setObjectName(QStringLiteral("headerActions"));
  actionScroll->setFrameShape(QFrame::NoFrame);
  actionScroll->setFocusPolicy(Qt::NoFocus);
  // The body is resized to fill the area when it fits and keeps its minimum width otherwise, which
  // is when the horizontal scroll bar appears.
  actionScroll->setWidgetResizable(true);
  actionScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  actionScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* actionBody = new QWidget(actionScroll);
  m_actions = new QHBoxLayout(actionBody);
  m_actions->setContentsMargins(0, 0, 0, 0);
  m_actions->setSpacing(measures::spacing(2));
  // Builds a history button with the same properties the document controls' buttons get, in the
  // warning tone.
  auto historyButton = [&](const QString& name) {
    auto* b = new QPushButton(actionBody);
    b->setObjectName(name);
    b->setProperty("role", QStringLiteral("headerButton"));
    b->setProperty("tone", QStringLiteral("warning"));
    b->setMinimumHeight(measures::HEADER_BUTTON_MIN_HEIGHT);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  m_undo = historyButton(QStringLiteral("undoButton"));
  m_redo = historyButton(QStringLiteral("redoButton"));
  m_actions->addWidget(m_undo);
  m_actions->addWidget(m_redo);
  // Undo and redo hold indices 0 and 1 and the stretch follows them, keeping the buttons packed at
  // the start.
  m_actions->addStretch(1);
  actionScroll->setWidget(actionBody);
  actionScroll->setMinimumHeight(measures::HEADER_BUTTON_MIN_HEIGHT + 4);
  grid->addWidget(actionScroll, 0, 1);

  auto* settingsBody = new QWidget(this);
  m_settings = new QHBoxLayout(settingsBody);
  m_settings->setContentsMargins(0, 0, 0, 0);
  m_settings->setSpacing(measures::spacing(3));
  m_language = new LanguageSwitcher(i18n, settingsBody);
  m_performance = new PerformanceModeToggle(preferences.performance(), i18n, settingsBody);
  m_theme = new ThemeToggle(preferences.theme(), i18n, settingsBody);
  m_sound = new SoundToggle(preferences.sound(), i18n, settingsBody);
  m_support = new QPushButton(settingsBody);
  m_support->setObjectName(QStringLiteral("supportButton"));
  m_support->setProperty("role", QStringLiteral("supportButton"));
  m_support->setCursor(Qt::PointingHandCursor);
  for (QWidget* w : {static_cast<QWidget*>(m_language), static_cast<QWidget*>(m_performance),
                     static_cast<QWidget*>(m_theme), static_cast<QWidget*>(m_sound)}) {
    m_settings->addWidget(w, 0, Qt::AlignBottom);
  }
  // The stretch pushes the support button to the far end of the settings row.
  m_settings->addStretch(1);
  m_settings->addWidget(m_support, 0, Qt::AlignBottom);
  grid->addWidget(settingsBody, 1, 1);
  grid->setColumnStretch(1, 1);

  connect(m_undo, &QPushButton::clicked, &m_shell, &Shell::undo);
  connect(m_redo, &QPushButton::clicked, &m_shell, &Shell::redo);
  connect(m_support, &QPushButton::clicked, this, &HeaderBar::supportRequested);
  connect(&m_shell, &Shell::historyChanged, this, &HeaderBar::refreshHistory);
  // A gesture starting or ending changes whether undo and redo are allowed, so it refreshes them
  // just as history changes do.
  connect(&m_shell, &Shell::gestureChanged, this, &HeaderBar::refreshHistory);
  connect(&m_i18n, &I18n::languageChanged, this, &HeaderBar::retranslate);
  retranslate();
  refreshHistory();
  // Initial sizes use the same 1200 px width m_width starts with, until the owner calls
  // applyWindowWidth with the real one.
  applyWindowWidth(1200);
}

void HeaderBar::setDocumentControls(QWidget* controls) {
  // Takes effect once: later calls and null widgets are ignored.
  if (m_documentControls || !controls) return;
  m_documentControls = controls;
  // Index 2 places it right after the two history buttons, which orderHistoryButtons keeps at 0
  // and 1.
  m_actions->insertWidget(2, controls);
}

void HeaderBar::setPresetSelector(QWidget* selector) {
  if (m_presetSelector || !selector) return;
  m_presetSelector = selector;
  m_settings->insertWidget(0, selector, 0, Qt::AlignBottom);
}

void HeaderBar::retranslate() {
  const bool rtl = m_i18n.layoutDirection() == Qt::RightToLeft;
  // Mirrored in right-to-left languages: the arrows turn the other way.
  const QString undoIcon = rtl ? QStringLiteral("↷") : QStringLiteral("↶");
  const QString redoIcon = rtl ? QStringLiteral("↶") : QStringLiteral("↷");
  m_undo->setText(undoIcon + QLatin1Char(' ') + m_i18n.t(QStringLiteral("header.undo")));
  m_redo->setText(redoIcon + QLatin1Char(' ') + m_i18n.t(QStringLiteral("header.redo")));
  m_undo->setToolTip(m_i18n.t(QStringLiteral("header.undoTooltip")));
  m_redo->setToolTip(m_i18n.t(QStringLiteral("header.redoTooltip")));
  m_undo->setAccessibleName(m_i18n.t(QStringLiteral("header.undoAria")));
  m_redo->setAccessibleName(m_i18n.t(QStringLiteral("header.redoAria")));
  m_support->setText(m_i18n.t(QStringLiteral("header.supportUs")));
  m_support->setAccessibleName(m_i18n.t(QStringLiteral("header.supportWorkAria")));
  m_support->setToolTip(m_support->accessibleName());
  m_subtitle->setText(m_i18n.t(QStringLiteral("startScreen.briskEdition")));
  // Button order depends on the language's direction, so a language change re-applies it.
  orderHistoryButtons();
}

void HeaderBar::orderHistoryButtons() {
  // In right-to-left languages Redo comes before Undo in reading order.
  const bool rtl = m_i18n.layoutDirection() == Qt::RightToLeft;
  m_actions->removeWidget(m_undo);
  m_actions->removeWidget(m_redo);
  // Both are removed and re-inserted at 0 and 1 so their slots stay fixed and the document
  // controls keep index 2.
  m_actions->insertWidget(0, rtl ? m_redo : m_undo);
  m_actions->insertWidget(1, rtl ? m_undo : m_redo);
  setTabOrder(rtl ? m_redo : m_undo, rtl ? m_undo : m_redo);
}

void HeaderBar::refreshHistory() {
  // While a gesture runs both buttons are disabled, even when the history has steps to undo or
  // redo.
  const bool idle = !m_shell.gestureRunning();
  m_undo->setEnabled(idle && m_shell.canUndo());
  m_redo->setEnabled(idle && m_shell.canRedo());
}

void HeaderBar::applyWindowWidth(int width) {
  m_width = width;
  const int logoPx = int(std::lround(headerLogoPx(width)));
  const double titlePx = headerTitlePx(width);
  m_logo->setPixmap(logoPixmap(logoPx, devicePixelRatioF()));
  m_logo->setFixedSize(logoPx, logoPx);
  QFont titleFont = m_title->font();
  // Title text is half the computed title size, at least 8 px: titlePx 40 gives 20 px, while
  // titlePx 12 gives 6, which is raised to 8.
  titleFont.setPixelSize(std::max(8, int(std::lround(titlePx * 0.5))));
  titleFont.setWeight(QFont::ExtraBold);
  m_title->setFont(titleFont);
  QFont subtitleFont = titleFont;
  // The subtitle uses 0.32 of it with the same 8 px floor: titlePx 40 gives 12.8, rounded to 13
  // px.
  subtitleFont.setPixelSize(std::max(8, int(std::lround(titlePx * 0.32))));
  subtitleFont.setWeight(QFont::DemiBold);
  m_subtitle->setFont(subtitleFont);

  const double scale = settingsControlScale(width);
  m_language->setScale(scale);
  m_performance->setScale(scale);
  m_theme->setScale(scale);
  m_sound->setScale(scale);
  const ActionButtonMetrics metrics = actionButtonMetrics(width);
  // Only the language code "ru" changes the factor, and it scales the font size, not the padding.
  const double russian = m_i18n.language() == QLatin1String("ru") ? RUSSIAN_HEADER_TEXT_FACTOR : 1.0;
  const QString buttonStyle = QStringLiteral("font-size: %1px; padding: %2px %3px;")
                                  .arg(metrics.fontPx * russian, 0, 'f', 2)
                                  .arg(metrics.paddingYPx, 0, 'f', 1)
                                  .arg(metrics.paddingXPx, 0, 'f', 1);
  for (QPushButton* b : {m_undo, m_redo}) b->setStyleSheet(buttonStyle);
  if (m_documentControls) {
    // Styles every push button inside the document controls; controls attached after this call get
    // the style only on the next call.
    for (QPushButton* b : m_documentControls->findChildren<QPushButton*>()) b->setStyleSheet(buttonStyle);
  }
  // Support text is 13 px times the settings scale; for example, scale 1.2 gives 15.6 px.
  m_support->setStyleSheet(QStringLiteral("font-size: %1px;").arg(13 * scale, 0, 'f', 1));
}

void HeaderBar::changeEvent(QEvent* event) {
  // Direction can also change without a language change, so the history buttons are reordered here
  // too; the base class still handles the event.
  if (event->type() == QEvent::LayoutDirectionChange) orderHistoryButtons();
  QFrame::changeEvent(event);
}

}  // namespace linewright::ui
