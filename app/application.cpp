/*
 * Builds and wires one run of the desktop program: the preference store, interface preferences,
 * translations, shell, main window, platform services and document flows, in that order. start()
 * shows the window and runs the start-up screens. When they finish, the main view is shown and
 * faded in. The window's mainViewShown signal then installs the editors and flows and opens any
 * template given at launch. Translations and platform services are registered globally, and the
 * destructor clears them only after the flows are gone.
 */
#include "app/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "ui/canvas/widgets/page_canvas.h"
#include "ui/document_flows/document_flows.h"
#include "ui/document_flows/widgets/flows_view.h"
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
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/startup/startup_flow.h"
#include "ui/startup/window_fade.h"
#include "ui/preferences/performance_setting.h"

namespace linewright::app {

using namespace linewright::ui;

Application::Application(QApplication& qtApp) : m_qtApp(qtApp) {
  // The store must exist first, because InterfacePreferences and I18n are both built from
  // preferenceStore().
  setPreferenceStore(makeSettingsPreferenceStore());
  m_preferences = std::make_unique<InterfacePreferences>(m_qtApp, preferenceStore());
  m_i18n = std::make_unique<I18n>(preferenceStore());
  setI18n(m_i18n.get());
  // Starts from the system's preferred languages; onMainViewShown later calls
  // applyStoredLanguageAfterStartup.
  m_i18n->initI18n(systemPreferredLanguages());
  installLanguageLayout(m_qtApp, *m_i18n);

  m_shell = std::make_unique<Shell>();
  const SidebarWidths widths = m_preferences->sidebarWidths();
  // The shell starts with the saved sidebar widths, and the width store writes later changes back.
  // The lambda can use m_preferences because m_shell is declared after it and so is destroyed
  // first.
  m_shell->dispatch(UiAction::setLeftSidebarWidth(widths.left));
  m_shell->dispatch(UiAction::setRightSidebarWidth(widths.right));
  m_shell->setWidthStore([this](double left, double right) { m_preferences->setSidebarWidths({left, right}); });

  m_window = std::make_unique<MainWindow>(*m_shell, *m_i18n, *m_preferences);
  // Platform services need the window, so they follow it; the flows take their data folder from
  // the same services.
  auto services = std::make_shared<DesktopPlatformServices>(m_window.get());
  setPlatformServices(services);
  m_flows = std::make_unique<DocumentFlows>(*m_shell, services->dataDir());
  connect(m_window.get(), &MainWindow::mainViewShown, this, &Application::onMainViewShown);
}

Application::~Application() {
  // A clean end: the autosave copy and the print files go while the platform services still exist.
  m_window->setCloseGuard(nullptr);
  m_flows.reset();
  setI18n(nullptr);
  setPlatformServices(nullptr);
}

void Application::start(const QString& templatePath) {
  // Kept until the main view is up; onMainViewShown schedules opening it only when it is
  // non-empty.
  m_templatePath = templatePath;
  // Every launch runs the start-up screens over the window; the main view appears when they end.
  m_startup = std::make_unique<StartupFlow>(
      m_window.get(), *m_i18n,
      StartupSettings{m_preferences->sound(), m_preferences->performance(), m_preferences->theme(),
                      &m_preferences->intro()},
      [this](const QString& url) {
        // A link the start-up screens cannot open is only logged, not shown to the user.
        if (Status opened = platformServices()->openWithDefaultApplication(url); !opened) {
          DiagnosticLogger::instance().logError(QString::fromStdString(opened.error()));
        }
      });
  connect(m_startup.get(), &StartupFlow::newTemplateRequested, m_flows.get(), &DocumentFlows::startNewFlow);
  connect(m_startup.get(), &StartupFlow::openTemplateRequested, m_flows.get(), &DocumentFlows::startOpenFlow);
  connect(m_startup.get(), &StartupFlow::browsePresetsRequested, m_flows.get(), &DocumentFlows::openPresetSelector);
  connect(m_startup.get(), &StartupFlow::finished, this, &Application::onStartupFinished);
  m_window->show();
  m_startup->start();
}

void Application::onStartupFinished() {
  MainView* view = m_window->showMainView();
  fadeInMainWindow(view, m_preferences->performance().motionMode(), m_preferences->performance().systemReducedMotion());
  // Start-up has ended: work an unclean exit left behind is offered back, once the start-up
  // screens have gone.
  QTimer::singleShot(0, m_flows.get(), [this] { m_flows->offerRestoreUnsavedWork(); });
}

void Application::onMainViewShown(MainView* view) {
  m_i18n->applyStoredLanguageAfterStartup();
  m_preferences->headerShown();
  installEditors(*view, *m_shell, *m_i18n);
  connect(view->header(), &HeaderBar::supportRequested, this, [this] {
    // Unlike the start-up link, this failure reaches the user as a template error dispatched to
    // the shell.
    if (Status opened = platformServices()->openWithDefaultApplication(donationPageAddress()); !opened) {
      m_shell->dispatch(UiAction::setTemplateError(opened.error()));
    }
  });
  installDocumentFlows(*m_flows, *m_window, *view, *m_i18n);
  view->canvas()->setFocus(Qt::OtherFocusReason);
  // A zero timer defers the open until after this handler, once the editors and flows are
  // installed.
  if (!m_templatePath.isEmpty()) QTimer::singleShot(0, this, &Application::openFromCommandLine);
}

void Application::openFromCommandLine() {
  // std::exchange empties m_templatePath so the path is used once. A relative path resolves
  // against the current directory, so letter.json run from /work becomes /work/letter.json.
  const QString path = QFileInfo(std::exchange(m_templatePath, QString())).absoluteFilePath();
  m_flows->openTemplateFromPath(path);
}

}  // namespace linewright::app
