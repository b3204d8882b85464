#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "document/template_flows.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/languages.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/platform/platform_services.h"
#include "ui/platform/widgets/desktop_platform_services.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/sidebar_widths.h"
#include "ui/preferences/theme_setting.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/header_bar.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

namespace linewright::app {

using namespace linewright::ui;

Application::Application(QApplication& qtApp) : m_qtApp(qtApp) {
  setPreferenceStore(makeSettingsPreferenceStore());
  m_preferences = std::make_unique<InterfacePreferences>(m_qtApp, preferenceStore());
  m_i18n = std::make_unique<I18n>(preferenceStore());
  setI18n(m_i18n.get());
  m_i18n->initI18n(systemPreferredLanguages());
  installLanguageLayout(m_qtApp, *m_i18n);

  m_shell = std::make_unique<Shell>();
  const SidebarWidths widths = m_preferences->sidebarWidths();
  m_shell->dispatch(UiAction::setLeftSidebarWidth(widths.left));
  m_shell->dispatch(UiAction::setRightSidebarWidth(widths.right));
  m_shell->setWidthStore([this](double left, double right) { m_preferences->setSidebarWidths({left, right}); });

  m_window = std::make_unique<MainWindow>(*m_shell, *m_i18n, *m_preferences);
  auto services = std::make_shared<DesktopPlatformServices>(m_window.get());
  setPlatformServices(services);
  connect(m_window.get(), &MainWindow::mainViewShown, this, &Application::onMainViewShown);
}

Application::~Application() {
  setI18n(nullptr);
  setPlatformServices(nullptr);
}

void Application::start(const QString& templatePath) {
  m_templatePath = templatePath;
  m_window->show();
  // The start-up screens run here once they are built; until then the main view comes at once.
  m_window->showMainView();
}

void Application::onMainViewShown(MainView* view) {
  m_i18n->applyStoredLanguageAfterStartup();
  m_preferences->headerShown();
  installEditors(*view, *m_shell, *m_i18n);
  connect(view->header(), &HeaderBar::supportRequested, this, [this] {
    if (Status opened = platformServices()->openWithDefaultApplication(donationPageAddress()); !opened) {
      m_shell->dispatch(UiAction::setTemplateError(opened.error()));
    }
  });
  view->canvas()->setFocus(Qt::OtherFocusReason);
  if (!m_templatePath.isEmpty()) QTimer::singleShot(0, this, &Application::openFromCommandLine);
}

void Application::openFromCommandLine() {
  const QString path = QFileInfo(std::exchange(m_templatePath, QString())).absoluteFilePath();
  auto opened = document::openTemplateFile(path.toStdString());
  if (!opened.ok()) {
    m_shell->dispatch(UiAction::setTemplateError("Failed to load template: " + opened.error()));
    return;
  }
  m_shell->replaceDocument(opened.value());
  m_shell->dispatch(UiAction::setTemplateSuccess(std::string("Template loaded successfully!")));
}

}  // namespace linewright::app
