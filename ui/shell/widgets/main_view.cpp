#include "ui/shell/widgets/main_view.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/canvas/widgets/canvas_area.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/diagnostics/widgets/status_message_area.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/shortcut_filter.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "ui/theme/widgets/skip_links.h"

namespace linewright::ui {

MainView::MainView(Shell& shell, I18n& i18n, InterfacePreferences& preferences, QWidget* parent, Clock* clock)
    : QWidget(parent), m_shell(shell) {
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
  column->addWidget(body, 1);

  m_messages = new StatusMessageArea(i18n, this, clock);
  m_messages->setObjectName(QStringLiteral("statusMessages"));
  connect(m_messages, &StatusMessageArea::dismissRequested, this, [this](MessageSlot slot) {
    switch (slot) {
      case MessageSlot::ExportSuccess: m_shell.dispatch(UiAction::setExportSuccess(false)); break;
      case MessageSlot::ExportError: m_shell.dispatch(UiAction::setExportError(std::nullopt)); break;
      case MessageSlot::TemplateSuccess: m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt)); break;
      case MessageSlot::TemplateError: m_shell.dispatch(UiAction::setTemplateError(std::nullopt)); break;
    }
  });
  connect(&m_shell, &Shell::uiStateChanged, this, &MainView::showMessages);

  m_confirmation = new ConfirmationDialog(shell, i18n, this);
  m_shortcuts = new ShortcutFilter(shell, this);
  m_skipLinks = new SkipLinks(this);
  m_skipLinks->setTargets(body, canvas());
  showMessages();
}

PageCanvas* MainView::canvas() const { return m_canvasArea->canvas(); }

void MainView::showMessages() {
  const UiState& s = m_shell.uiState();
  auto text = [](const std::optional<std::string>& v) { return v ? QString::fromStdString(*v) : QString(); };
  m_messages->setExportSuccess(s.exportSuccess);
  m_messages->setExportError(text(s.exportError));
  m_messages->setTemplateSuccess(text(s.templateSuccess));
  m_messages->setTemplateError(text(s.templateError));
  placeMessages();
}

void MainView::placeMessages() {
  m_messages->adjustSize();
  const QSize size = m_messages->sizeHint().boundedTo(QSize(width() - 40, height()));
  m_messages->setGeometry((width() - size.width()) / 2, m_header->geometry().bottom() + 8, size.width(), size.height());
  m_messages->raise();
}

void MainView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_header->applyWindowWidth(window()->width());
  placeMessages();
}

}  // namespace linewright::ui
