#pragma once
// The document flows of the header and the start screen: New, Open, Save, the built-in presets,
// Export PDF and the print preview, with their confirmations, busy flags and messages; the
// question before closing with unsaved changes and the offer to restore work an unclean exit left
// behind. No widgets: the header controls, the preview dialog and the question dialog show what
// this object asks for, so every flow runs headless in tests.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "document/template_document.h"
#include "ui/diagnostics/ui_error.h"
#include "ui/export/pdf_generation.h"

namespace linewright::ui {

class Autosave;
class PreviewController;
class PrintFileManager;
class Shell;

// A question with up to three answers, shown by the flows' question dialog.
struct ChoiceRequest {
  QString title;
  QString message;
  QStringList answers;   // button texts in reading order; the last one is the default
  int escapeAnswer = -1;  // the answer of Escape or a click outside; -1: an answer must be chosen
};

enum class SaveOutcome { Saved, Cancelled, Failed };

class DocumentFlows : public QObject {
  Q_OBJECT
 public:
  // `autosaveFolder` empty: no autosave (tests of other flows).
  DocumentFlows(Shell& shell, const QString& autosaveFolder, QObject* parent = nullptr);
  ~DocumentFlows() override;

  // ---- For the start screen
  // New: the empty template, without asking.
  void startNewFlow();
  // Open: asks first when the page holds elements, then the open dialog.
  void startOpenFlow();
  // Asks the header to open its preset selector.
  void openPresetSelector() { emit presetSelectorRequested(); }
  // Once start-up has ended: offers the work an unclean exit left behind ("Restore unsaved work?").
  void offerRestoreUnsavedWork();

  // ---- Header
  // The Open flow after its dialog: reads, checks and applies `path` (also a command-line file).
  void openTemplateFromPath(const QString& path);
  // A built-in preset by name ("basic", "compact", "spacious").
  void loadPreset(const QString& name);
  SaveOutcome saveTemplate();
  void exportPdf();
  void openPreview();
  void closePreview();

  // ---- Closing the window
  // True when the window may close now; otherwise "Save changes before closing?" is asked and
  // closeApproved() follows once it may.
  bool allowClose();

  // ---- The question dialog
  const std::optional<ChoiceRequest>& pendingChoice() const { return m_choice; }
  // Index into the pending request's answers.
  void answerChoice(int answer);

  PreviewController& preview() const { return *m_preview; }
  PrintFileManager& printFiles() const { return *m_printFiles; }
  Autosave* autosave() const { return m_autosave.get(); }
  Shell& shell() const { return m_shell; }
  // Tests: a short time limit or a custom timeout controller for exports.
  void setExportOptions(ExportOptions options) { m_exportOptions = std::move(options); }

 signals:
  void presetSelectorRequested();
  void choiceRequested();
  void choiceClosed();
  // The window may close now (after Save or Discard).
  void closeApproved();

 private:
  void ask(ChoiceRequest request, std::function<void(int)> answered);
  void runOpenDialog();
  void applyLoaded(const document::TemplateDocument& loaded, const QString& successMessage, bool preset);
  void showTemplateError(const QString& logLine, const document::FlowFailure& failure);
  void documentChanged();

  Shell& m_shell;
  std::unique_ptr<PreviewController> m_preview;
  std::unique_ptr<PrintFileManager> m_printFiles;
  std::unique_ptr<Autosave> m_autosave;
  std::optional<ChoiceRequest> m_choice;
  std::function<void(int)> m_choiceAction;
  ExportOptions m_exportOptions;
  bool m_closeApproved = false;
};

// The message shown for a flow error, in the interface language: its text with the suggestion and
// action that fit it.
QString flowErrorText(const document::FlowFailure& failure);
// A built-in preset's name as the presets list shows it ("spacious" -> "Spacious").
QString presetShownName(const QString& name);
// "This template contains {n} QR code(s) with data exceeding ...": the length warning's message;
// `noun` is "template" or "preset". Empty when every code fits.
QString lengthWarningMessage(const std::vector<document::QRCodeElement>& codes, const QString& noun);

}  // namespace linewright::ui
