/*
 * Builds the main window's content and keeps it in step with the Shell: a header, then the status
 * messages, then a row of left sidebar, canvas area and properties panel. Shell state changes
 * refresh the messages and refit the sidebars, and dismissing a message dispatches the action that
 * clears its field. fitSidebars chooses what fits the current width from the saved widths, the
 * sides the user wants open and the side opened last. Tab and Shift+Tab follow a custom order
 * built from the skip links and the visible parts.
 */
#include "ui/shell/widgets/main_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/canvas/widgets/canvas_area.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/diagnostics/widgets/status_message_area.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"
#include "ui/shell/window_fit.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/shortcut_filter.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "ui/theme/widgets/keyboard_access.h"
#include "ui/theme/widgets/skip_links.h"

namespace linewright::ui {

MainView::MainView(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent, Clock* clock)
    : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  installKeyboardAccess();  // before the controls below exist
  setObjectName(QStringLiteral("mainView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_header = new HeaderBar(shell, i18n, preferences, this);
  column->addWidget(m_header);

  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("mainBody"));
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  m_left = new LeftSidebar(shell, i18n, body);
  m_canvasArea = new CanvasArea(shell, i18n, body, clock);
  m_properties = new PropertiesPanel(shell, i18n, body);
  row->addWidget(m_left);
  row->addWidget(m_canvasArea, 1);
  row->addWidget(m_properties);
  m_messages = new StatusMessageArea(i18n, this, clock);
  m_messages->setObjectName(QStringLiteral("statusMessages"));
  column->addWidget(m_messages);
  // The message area sits between the header and the body, and only the body stretches with the
  // window.
  column->addWidget(body, 1);

  connect(m_messages, &StatusMessageArea::dismissRequested, this, [this](MessageSlot slot) {
    switch (slot) {
      case MessageSlot::ExportSuccess: m_shell.dispatch(UiAction::setExportSuccess(false)); break;
      case MessageSlot::ExportError: m_shell.dispatch(UiAction::setExportError(std::nullopt)); break;
      case MessageSlot::TemplateSuccess: m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt)); break;
      case MessageSlot::TemplateError: m_shell.dispatch(UiAction::setTemplateError(std::nullopt)); break;
    }
  });
  connect(&m_shell, &Shell::uiStateChanged, this, &MainView::showMessages);
  // A language change alone also refreshes, because showMessages looks up the progress text in the
  // current language.
  connect(&i18n, &I18n::languageChanged, this, &MainView::showMessages);

  m_confirmation = new ConfirmationDialog(shell, i18n, this);
  m_shortcuts = new ShortcutFilter(shell, this);
  m_skipLinks = new SkipLinks(this);
  m_skipLinks->setTargets(body, canvas());
  showMessages();

  connect(m_canvasArea->leftSidebarToggle(), &QToolButton::clicked, this,
          [this](bool shown) { sidebarToggled(true, shown); });
  connect(m_canvasArea->rightSidebarToggle(), &QToolButton::clicked, this,
          [this](bool shown) { sidebarToggled(false, shown); });
  connect(&m_shell, &Shell::uiStateChanged, this, &MainView::fitSidebars);
  connect(&m_shell, &Shell::selectionChanged, this, [this] {
    // Choosing an element brings its editor into view where only one sidebar fits.
    if (m_shell.selection().kind != ElementKind::None && m_rightOpen && m_properties->isHidden()) {
      // Marking the right side as opened last and then refitting is how the editor comes back;
      // this only runs when the user wants it open but the plan hid it.
      m_leftOpenedLast = false;
      fitSidebars();
    }
  });
  fitSidebars();
}

void MainView::sidebarToggled(bool left, bool shown) {
  (left ? m_leftOpen : m_rightOpen) = shown;
  if (shown) m_leftOpenedLast = left;
  fitSidebars();
  if (shown) (left ? static_cast<QWidget*>(m_left) : m_properties)->setFocus(Qt::OtherFocusReason);
}

void MainView::fitSidebars() {
  const UiState& s = m_shell.uiState();
  SidebarRequest request;
  // Before the first layout this view can have zero width, so the window's width is used instead.
  request.windowWidth = width() > 0 ? width() : window()->width();
  request.leftWidth = s.leftSidebarWidth;
  request.rightWidth = s.rightSidebarWidth;
  request.leftOpen = m_leftOpen;
  request.rightOpen = m_rightOpen;
  request.lastOpened = m_leftOpenedLast ? SidebarSide::Left : SidebarSide::Right;
  const SidebarPlan plan = planSidebars(request);
  const auto apply = [this](QWidget* sidebar, QToolButton* toggle, int widthPx) {
    if (widthPx > 0) sidebar->setFixedWidth(widthPx);
    // Focus inside a sidebar that is about to be hidden moves to that sidebar's toggle first, so
    // it does not stay on a hidden widget.
    if (widthPx == 0 && sidebar->isAncestorOf(QApplication::focusWidget())) toggle->setFocus(Qt::OtherFocusReason);
    sidebar->setVisible(widthPx > 0);
    // The toggle shows the outcome of the plan rather than the click, so a sidebar that could not
    // fit leaves its toggle unchecked.
    toggle->setChecked(widthPx > 0);
  };
  apply(m_left, m_canvasArea->leftSidebarToggle(), plan.left);
  apply(m_properties, m_canvasArea->rightSidebarToggle(), plan.right);
}

PageCanvas* MainView::canvas() const { return m_canvasArea->canvas(); }

void MainView::showMessages() {
  const UiState& s = m_shell.uiState();
  auto text = [](const std::optional<std::string>& v) { return v ? QString::fromStdString(*v) : QString(); };
  m_messages->setExportSuccess(s.exportSuccess);
  m_messages->setExportError(text(s.exportError));
  m_messages->setTemplateSuccess(text(s.templateSuccess));
  m_messages->setTemplateError(text(s.templateError));
  // Only one progress text shows, by priority: exporting, then saving, then loading; when none is
  // running the text is empty.
  const char* running = s.isExporting         ? "header.exporting"
                         : s.isSavingTemplate  ? "header.saving"
                         : s.isLoadingTemplate ? "header.loading"
                                               : nullptr;
  m_messages->setProgress(running ? m_i18n.t(QString::fromLatin1(running)) : QString());
}

QList<QWidget*> MainView::tabOrder() const {
  QList<QWidget*> order;
  for (QPushButton* link : {m_skipLinks->mainLink(), m_skipLinks->canvasLink()})
    if (link && link->isEnabled() && !link->isHidden()) order.push_back(link);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (QWidget* part : std::initializer_list<QWidget*>{m_header, m_left, m_canvasArea, m_properties})
    if (part->isVisible()) order += readingOrder(part, rtl);
  return order;
}

bool MainView::focusNextPrevChild(bool next) {
  // Overlays and dialogs keep Tab inside themselves before it reaches this view.
  QWidget* focused = QApplication::focusWidget();
  const QList<QWidget*> order = tabOrder();
  // Without focus inside this view, or with no stops at all, Qt's own focus chain decides.
  if (!focused || order.isEmpty() || !isAncestorOf(focused)) return QWidget::focusNextPrevChild(next);
  const qsizetype n = order.size();
  qsizetype at = order.indexOf(focused);
  // A focused widget that is not a stop itself takes the position of its nearest ancestor that is
  // one.
  for (QWidget* w = focused; at < 0 && w && w != this; w = w->parentWidget()) at = order.indexOf(w);
  qsizetype to = 0;
  if (at >= 0) {
    // Wraps around: with 5 stops, Tab from index 4 goes to 0, and Shift+Tab from 0 goes to (0 + 4)
    // % 5 = 4.
    to = (at + (next ? 1 : n - 1)) % n;
  } else {
    // Focus on a container (where "Skip to main content" puts it): Tab goes to the first stop
    // inside it, Shift+Tab to the stop before that.
    const auto inside = std::find_if(order.begin(), order.end(), [&](QWidget* w) { return focused->isAncestorOf(w); });
    // When no stop lies inside the focused container, the first stop overall is used, so Shift+Tab
    // wraps to the last stop.
    const qsizetype first = inside == order.end() ? 0 : qsizetype(inside - order.begin());
    to = next ? first : (first + n - 1) % n;
  }
  order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void MainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The header adapts to the whole window's width, and the sidebars are refitted for the new size.
  m_header->applyWindowWidth(window()->width());
  fitSidebars();
}

}  // namespace linewright::ui
