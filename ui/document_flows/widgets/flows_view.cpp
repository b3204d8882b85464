/*
 * Creates the flow widgets, gives the header its controls and connects the window's close path.
 * The close guard asks DocumentFlows, and closeApproved closes the window on a later turn of the
 * event loop. The Save and Open shortcuts are skipped while a save or a load is busy.
 */
#include "ui/document_flows/widgets/flows_view.h"

#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include "ui/document_flows/document_flows.h"
#include "ui/export/print_files.h"
#include "ui/document_flows/widgets/choice_dialog.h"
#include "ui/header/document_controls.h"
#include "ui/header/preset_selector.h"
#include "ui/export/widgets/print_preview_dialog.h"
#include "ui/shell/shell.h"
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

namespace linewright::ui {

FlowsView installDocumentFlows(DocumentFlows& flows, MainWindow& window, MainView& view, I18n& i18n) {
  FlowsView parts;
  parts.controls = new DocumentControls(flows, i18n);
  parts.presets = new PresetSelector(flows, i18n);
  view.header()->setDocumentControls(parts.controls);
  view.header()->setPresetSelector(parts.presets);
  // The header lays out the new controls for the current width at once.
  view.header()->applyWindowWidth(window.width());
  parts.preview = new PrintPreviewDialog(flows, i18n, &view);
  parts.questions = new ChoiceDialog(flows, &view);

  // The guarded pointer turns the deferred close into nothing if the window is already gone.
  QPointer<MainWindow> guarded(&window);
  // The guard holds flows by reference, so flows must outlive the window.
  window.setCloseGuard([&flows] { return flows.allowClose(); });
  QObject::connect(&flows, &DocumentFlows::closeApproved, &window, [guarded] {
    // After the question's own click has finished.
    QTimer::singleShot(0, guarded, [guarded] {
      if (guarded) guarded->close();
    });
  });
  // When the window's contents go, the print files left are deleted after the usual delay.
  QObject::connect(&view, &QObject::destroyed, &flows, [&flows] { flows.printFiles().scheduleCleanupOfAll(); });

  auto shortcut = [&view](QKeySequence::StandardKey key, auto action) {
    auto* s = new QShortcut(key, &view);
    // With the window context, the shortcuts fire from any widget in the window, editors included.
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, &view, action);
  };
  shortcut(QKeySequence::Save, [&flows] {
    // Save and Open are not started while either is busy; Print relies on the check inside
    // openPreview.
    if (!flows.shell().uiState().isSavingTemplate && !flows.shell().uiState().isLoadingTemplate) flows.saveTemplate();
  });
  shortcut(QKeySequence::Open, [&flows] {
    if (!flows.shell().uiState().isSavingTemplate && !flows.shell().uiState().isLoadingTemplate) flows.startOpenFlow();
  });
  shortcut(QKeySequence::Print, [&flows] { flows.openPreview(); });
  return parts;
}

}  // namespace linewright::ui
