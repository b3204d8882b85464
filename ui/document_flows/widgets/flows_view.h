#pragma once
// Puts the document flows into the main window: the header's document controls and preset
// selector, the print preview, the question dialog, the close guard with its unsaved-changes
// question, and the keyboard shortcuts Save (Ctrl/Cmd+S), Open (Ctrl/Cmd+O) and Print preview
// (Ctrl/Cmd+P).

#include <QObject>

namespace linewright::ui {

class ChoiceDialog;
class DocumentControls;
class DocumentFlows;
class I18n;
class MainView;
class MainWindow;
class PresetSelector;
class PrintPreviewDialog;

struct FlowsView {
  DocumentControls* controls = nullptr;
  PresetSelector* presets = nullptr;
  PrintPreviewDialog* preview = nullptr;
  ChoiceDialog* questions = nullptr;
};

// Call once the main view is shown; the widgets belong to `view`.
FlowsView installDocumentFlows(DocumentFlows& flows, MainWindow& window, MainView& view, I18n& i18n);

}  // namespace linewright::ui
