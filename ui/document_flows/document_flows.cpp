/*
 * Runs the document flows against the Shell. Open, preset loading and Save clear the template
 * error and success messages, set a busy flag through Shell::dispatch, use the platform services
 * for dialogs and files, then clear the flag and either apply a document or log and show the
 * failure through showTemplateError. Replacing a page that holds elements first goes through
 * Shell::requestConfirmation, and so does loading QR codes that exceed their length limits. The
 * close and restore questions share one pending ChoiceRequest and its callback, which answerChoice
 * clears before calling back. Edits are passed on to an open print preview.
 */
#include "ui/document_flows/document_flows.h"

#include <algorithm>

#include "document/builtin_presets.h"
#include "document/element_ref.h"
#include "document/file_checks.h"
#include "document/payload_conversion.h"
#include "document/template_file.h"
#include "document/validation.h"
#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/diagnostics/error_wording.h"
#include "ui/document_flows/autosave.h"
#include "ui/export/preview_controller.h"
#include "ui/export/print_files.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/platform_services.h"
#include "ui/shell/shell.h"

namespace linewright::ui {

namespace {

// The file dialogs' filter, named in the interface language ("Template Preset").
FileFilter templateFilter() {
  // Only the JSON extension is offered, and the same filter serves both the open and the save
  // dialog.
  return FileFilter{lookUp(QStringLiteral("fileDialogs.templateFilter")),
                    {QString::fromLatin1(JSON_FILE_EXTENSION)}};
}

// A page holds elements when any element kind has a nonzero count; an empty page lets Open and
// preset loading skip the replace confirmation.
bool holdsElements(const document::TemplateDocument& d) {
  return std::any_of(std::begin(document::ELEMENT_KINDS), std::end(document::ELEMENT_KINDS),
                     [&](document::ElementKind kind) { return document::elementCount(d, kind) > 0; });
}

}  // namespace

// Used for template and export errors alike, so both message areas word a failure the same way.
QString flowErrorText(const document::FlowFailure& failure) {
  // The advice is chosen by the English text, as the log has it; the words shown are the language's.
  return formatErrorMessageShown(enhanceErrorMessage(QString::fromStdString(failure.text())), shownFailureText(failure));
}

QString lengthWarningMessage(const std::vector<document::QRCodeElement>& codes, const QString& noun) {
  // Both the flag and the list are checked, so a set flag with no listed issues still gives no
  // warning.
  const document::QRLengthsCheck check = document::validateQRCodeLengths(codes);
  if (!check.hasIssues || check.issues.empty()) return {};
  // One count drives both the count placeholder and the choice between the singular and plural
  // message.
  const qsizetype n = qsizetype(check.issues.size());
  QStringList items;
  // Each issue becomes one item holding its level name, its actual length and its limit; the items
  // are joined with commas into the message.
  for (const auto& issue : check.issues) {
    items << lookUp(QStringLiteral("confirmationDialog.qrLengthItem"),
                    {{QStringLiteral("level"), QString::fromLatin1(engine::qrLevelName(issue.level).data())},
                     {QStringLiteral("length"), QString::number(issue.length)},
                     {QStringLiteral("limit"), QString::number(issue.maxLength)}});
  }
  // Any noun other than exactly "preset" gets the template wording. Example: two issues with
  // "preset" pick qrLengthPresetMany with count 2; one issue with "template" picks
  // qrLengthTemplateOne.
  const bool preset = noun == QLatin1String("preset");
  const QString key = preset ? (n > 1 ? QStringLiteral("confirmationDialog.qrLengthPresetMany")
                                      : QStringLiteral("confirmationDialog.qrLengthPresetOne"))
                             : (n > 1 ? QStringLiteral("confirmationDialog.qrLengthTemplateMany")
                                      : QStringLiteral("confirmationDialog.qrLengthTemplateOne"));
  return lookUp(key, {{QStringLiteral("count"), QString::number(n)}, {QStringLiteral("codes"), items.join(QStringLiteral(", "))}});
}

namespace {

// Turns a catalogue lookup into a std::string for the request and state fields that hold
// std::string.
std::string text(const char* key, const TextValues& values = {}) {
  return lookUp(QString::fromLatin1(key), values).toStdString();
}

// The preset's description in the interface language; the preset's own (English) one when the
// catalogue has none for it.
QString presetDescription(const std::string& name, const std::string& description) {
  return lookUp(QStringLiteral("presets.descriptions.") + QString::fromStdString(name), {},
                QString::fromStdString(description));
}

}  // namespace

// The three helpers are owned here and go with this object; the autosave always gets the default
// interval, and an empty folder leaves it off.
DocumentFlows::DocumentFlows(Shell& shell, const QString& autosaveFolder, QObject* parent)
    : QObject(parent),
      m_shell(shell),
      m_preview(std::make_unique<PreviewController>()),
      m_printFiles(std::make_unique<PrintFileManager>()),
      m_autosave(std::make_unique<Autosave>(shell, autosaveFolder)) {
  // Keeps an open preview in step with every edit; a closed preview is not updated and gets a
  // fresh payload when it opens.
  connect(&m_shell, &Shell::documentChanged, this, &DocumentFlows::documentChanged);
}

DocumentFlows::~DocumentFlows() = default;

void DocumentFlows::documentChanged() {
  if (m_preview->isOpen()) m_preview->setDocument(document::buildTemplatePayload(m_shell.document()));
}

// ---- Questions ---------------------------------------------------------------------------------

void DocumentFlows::ask(ChoiceRequest request, std::function<void(int)> answered) {
  // A new request replaces any pending one and its callback without answering it; allowClose
  // returns early while a question is pending.
  m_choice = std::move(request);
  m_choiceAction = std::move(answered);
  // The dialog reads the request back through pendingChoice, so the request must be stored before
  // the signal.
  emit choiceRequested();
}

void DocumentFlows::answerChoice(int answer) {
  // With no pending question an answer is ignored, for example a second click after the dialog has
  // closed.
  if (!m_choice) return;
  // An index outside the answers still closes the question but runs no callback; with three
  // answers, 3 or -1 only close it.
  const bool known = answer >= 0 && answer < m_choice->answers.size();
  // The callback is taken and the request cleared before the callback runs, so a callback that
  // asks a new question keeps it pending instead of having it reset here.
  auto action = std::exchange(m_choiceAction, nullptr);
  m_choice.reset();
  emit choiceClosed();
  if (known && action) action(answer);
}

// ---- New and Open ------------------------------------------------------------------------------

void DocumentFlows::startNewFlow() {
  // No confirmation and no busy flags: the shell takes the initial document at once, unsaved
  // changes included.
  m_shell.replaceDocument(document::initialDocument());
}

void DocumentFlows::startOpenFlow() {
  // An empty page has nothing to lose, so the dialog opens at once; otherwise it opens only after
  // the user confirms.
  if (!holdsElements(m_shell.document())) {
    runOpenDialog();
    return;
  }
  m_shell.requestConfirmation(
      ConfirmationRequest{text("confirmationDialog.loadTemplateTitle"), text("confirmationDialog.loadTemplateMessage"),
                          text("confirmationDialog.load"), text("confirmationDialog.cancel"), ConfirmationStyle::Warning},
      [this] { runOpenDialog(); });
}

void DocumentFlows::runOpenDialog() {
  // The flags and messages are reset before the dialog, so an old error or success does not stay
  // visible while the user picks a file.
  m_shell.dispatch(UiAction::setIsLoadingTemplate(true));
  m_shell.dispatch(UiAction::setTemplateError(std::nullopt));
  m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt));
  PlatformServices* services = platformServices();
  // Without platform services no dialog is shown, and the check below reports an error instead.
  const QStringList paths =
      services ? services->openFileDialog(lookUp(QStringLiteral("header.openTemplate")), templateFilter(), false) : QStringList();
  if (!services) {
    m_shell.dispatch(UiAction::setIsLoadingTemplate(false));
    showTemplateError(QStringLiteral("Template load failed"),
                      document::FlowFailure::failed("load template", "File dialogs are not available"));
    return;
  }
  if (paths.size() != 1 || paths.front().isEmpty()) {  // "Template load was cancelled by user": silent
    m_shell.dispatch(UiAction::setIsLoadingTemplate(false));
    return;
  }
  // openTemplateFromPath sets the same flags again, because it is also called directly for a
  // command-line file.
  openTemplateFromPath(paths.front());
}

void DocumentFlows::openTemplateFromPath(const QString& path) {
  m_shell.dispatch(UiAction::setIsLoadingTemplate(true));
  m_shell.dispatch(UiAction::setTemplateError(std::nullopt));
  m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt));
  // Every failure below ends the busy state and logs and shows its cause through this helper;
  // returning its void result only leaves the method.
  auto failed = [this](const QString& cause) {
    m_shell.dispatch(UiAction::setIsLoadingTemplate(false));
    showTemplateError(QStringLiteral("Template load failed"),
                      document::FlowFailure::failed("load template", cause.toStdString()));
  };
  // The path is checked before anything is read, and the check's error text becomes the shown
  // cause.
  if (const Status check = document::validateFilePath(path.toStdString()); !check) {
    return failed(QString::fromStdString(check.error()));
  }
  PlatformServices* services = platformServices();
  if (!services) return failed(QStringLiteral("File access is not available"));
  const Result<QByteArray> text = services->readFile(path);
  if (!text) return failed(QStringLiteral("Failed to read template file: ") + QString::fromStdString(text.error()));
  // The bytes are decoded without any text conversion; the view carries the exact size, so zero
  // bytes do not cut the text short.
  auto decoded = document::decodeTemplateText(std::string_view(text->constData(), std::size_t(text->size())));
  if (!decoded) return failed(QString::fromStdString(decoded.error()));
  // Files pass false, so a length warning uses the template wording.
  applyLoaded(decoded.value(), lookUp(QStringLiteral("success.templateLoaded")), false);
}

void DocumentFlows::applyLoaded(const document::TemplateDocument& loaded, const QString& successMessage, bool preset) {
  const QString warning = lengthWarningMessage(loaded.qrCodeElements,
                                               preset ? QStringLiteral("preset") : QStringLiteral("template"));
  // Loading counts as finished before any question, so the busy state does not stay on while the
  // user decides.
  m_shell.dispatch(UiAction::setIsLoadingTemplate(false));
  // The document and message are copied into the lambda because it may run later from the
  // confirmation; if the user declines, the current document stays and no success message appears.
  auto apply = [this, loaded, successMessage] {
    m_shell.replaceDocument(loaded);
    m_shell.dispatch(UiAction::setTemplateSuccess(successMessage.toStdString()));
  };
  if (warning.isEmpty()) {
    apply();
    return;
  }
  m_shell.requestConfirmation(
      ConfirmationRequest{text("confirmationDialog.qrLengthTitle"), warning.toStdString(),
                          text("confirmationDialog.continue"), text("confirmationDialog.cancel"), ConfirmationStyle::Warning},
      apply);
}

// ---- Presets -----------------------------------------------------------------------------------

QString presetShownName(const QString& name) { return name.left(1).toUpper() + name.mid(1); }

void DocumentFlows::loadPreset(const QString& name) {
  auto run = [this, name] {
    m_shell.dispatch(UiAction::setTemplateError(std::nullopt));
    m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt));
    const std::string key = name.toStdString();
    auto loaded = document::loadBuiltinPreset(key);
    if (!loaded) {
      showTemplateError(QStringLiteral("Preset load failed"), document::FlowFailure{false, {}, loaded.error()});
      return;
    }
    // The plain message is the fallback. A preset whose metadata has a non-empty description gets
    // the longer message, with the description translated when the catalogue has a translation.
    QString success = lookUp(QStringLiteral("success.presetLoaded"), {{QStringLiteral("name"), presetShownName(name)}});
    if (const auto meta = document::getPresetMetadata(key); meta && !meta->description.empty()) {
      success = lookUp(QStringLiteral("success.presetLoadedWithDescription"),
                       {{QStringLiteral("name"), presetShownName(name)},
                        {QStringLiteral("description"), presetDescription(key, meta->description)}});
    }
    // Presets pass true, so a length warning uses the preset wording.
    applyLoaded(loaded.value(), success, true);
  };
  // As with Open, the question appears only when the page holds elements; the message names the
  // preset as given, not in its shown form.
  if (!holdsElements(m_shell.document())) {
    run();
    return;
  }
  m_shell.requestConfirmation(
      ConfirmationRequest{text("confirmationDialog.loadPresetTitle"),
                          text("confirmationDialog.loadPresetMessage", {{QStringLiteral("name"), name}}),
                          text("confirmationDialog.load"), text("confirmationDialog.cancel"), ConfirmationStyle::Warning},
      run);
}

// ---- Save --------------------------------------------------------------------------------------

SaveOutcome DocumentFlows::saveTemplate() {
  m_shell.dispatch(UiAction::setIsSavingTemplate(true));
  m_shell.dispatch(UiAction::setTemplateError(std::nullopt));
  m_shell.dispatch(UiAction::setTemplateSuccess(std::nullopt));
  // The document is copied before the dialog, so the state written and later marked saved is the
  // one at the moment Save was chosen.
  const document::TemplateDocument saved = m_shell.document();
  const nlohmann::ordered_json preset = document::serializeTemplate(saved);
  // Every exit goes through done, which ends the busy state and returns the outcome unchanged.
  auto done = [this](SaveOutcome outcome) {
    m_shell.dispatch(UiAction::setIsSavingTemplate(false));
    return outcome;
  };
  auto failed = [this, &done](const QString& cause) {
    showTemplateError(QStringLiteral("Template save failed"),
                      document::FlowFailure::failed("save template", cause.toStdString()));
    return done(SaveOutcome::Failed);
  };
  PlatformServices* services = platformServices();
  if (!services) return failed(QStringLiteral("File dialogs are not available"));
  const auto path = services->saveFileDialog(lookUp(QStringLiteral("header.saveTemplate")), templateFilter(),
                                             QString::fromLatin1(document::DEFAULT_PRESET_FILENAME));
  if (!path) return done(SaveOutcome::Cancelled);  // "Template save was cancelled by user": silent
  if (const Status check = document::validateFilePath(path->toStdString()); !check) {
    return failed(QString::fromStdString(check.error()));
  }
  const std::string fileText = document::templateFileText(preset);
  const Status written = services->writeFile(*path, QByteArray(fileText.data(), qsizetype(fileText.size())));
  if (!written) return failed(QStringLiteral("Failed to write template file: ") + QString::fromStdString(written.error()));
  // The copied document becomes the saved one only after the write has succeeded.
  m_shell.markSaved(saved);
  m_shell.dispatch(UiAction::setTemplateSuccess(text("success.templateSaved")));
  return done(SaveOutcome::Saved);
}

// ---- Export and preview --------------------------------------------------------------------------

void DocumentFlows::exportPdf() {
  // A second export while one is running is ignored.
  if (m_shell.uiState().isExporting) return;
  m_shell.dispatch(UiAction::setIsExporting(true));
  m_shell.dispatch(UiAction::setExportError(std::nullopt));
  m_shell.dispatch(UiAction::setExportSuccess(false));
  // When the export ends: success sets the flag, cancellation shows and logs nothing, and any
  // other failure is logged and shown; the busy flag ends in all three cases.
  exportPDF(document::buildTemplatePayload(m_shell.document()), m_exportOptions, this, [this](const std::optional<document::FlowFailure>& failure) {
    if (!failure) {
      m_shell.dispatch(UiAction::setExportSuccess(true));
    } else if (!failure->cancelled) {
      const LoggedError logged = loggedError(*failure);
      logError(QStringLiteral("PDF export failed"), &logged);
      m_shell.dispatch(UiAction::setExportError(flowErrorText(*failure).toStdString()));
    }
    m_shell.dispatch(UiAction::setIsExporting(false));
  });
}

void DocumentFlows::openPreview() {
  // Opening twice does nothing; the preview starts from a payload of the current document, and
  // documentChanged keeps it current after that.
  if (m_preview->isOpen()) return;
  m_shell.dispatch(UiAction::setShowPrintPreview(true));
  m_preview->open(document::buildTemplatePayload(m_shell.document()));
}

void DocumentFlows::closePreview() {
  // Closing runs when either the controller or the UI flag says open, which puts the two back in
  // step even when only one of them is set.
  if (!m_preview->isOpen() && !m_shell.uiState().showPrintPreview) return;
  m_preview->close();
  m_shell.dispatch(UiAction::setShowPrintPreview(false));
}

// The log line is a fixed English text per flow, while the shown text is in the interface
// language.
void DocumentFlows::showTemplateError(const QString& logLine, const document::FlowFailure& failure) {
  const LoggedError logged = loggedError(failure);
  logError(logLine, &logged);
  m_shell.dispatch(UiAction::setTemplateError(flowErrorText(failure).toStdString()));
}

// ---- Closing and restoring ---------------------------------------------------------------------

bool DocumentFlows::allowClose() {
  // Once closing is approved, later close attempts pass without asking; a document without unsaved
  // changes closes at once.
  if (m_closeApproved || !m_shell.hasUnsavedChanges()) return true;
  if (m_choice) return false;  // the question is already open
  // The answers are Cancel, Discard, Save in that order, so Save is the default button and Escape
  // gives Cancel (0).
  ask(ChoiceRequest{lookUp(QStringLiteral("unsavedWork.closeTitle")),
                    lookUp(QStringLiteral("unsavedWork.closeMessage")),
                    {lookUp(QStringLiteral("unsavedWork.cancel")), lookUp(QStringLiteral("unsavedWork.closeDiscard")),
                     lookUp(QStringLiteral("unsavedWork.save"))},
                    0},
      [this](int answer) {
        if (answer == 0) return;  // Cancel: the window stays
        // A Save that is cancelled or fails keeps the window; Discard (1) and a finished Save go
        // on to approval.
        if (answer == 2 && saveTemplate() != SaveOutcome::Saved) return;
        m_closeApproved = true;
        // flows_view closes the window on this signal, and allowClose then lets the close through
        // because m_closeApproved is set.
        emit closeApproved();
      });
  return false;
}

void DocumentFlows::offerRestoreUnsavedWork() {
  // There is nothing to offer unless the autosave found a copy left by an unclean exit.
  if (!m_autosave->hasLeftover()) return;
  auto restored = m_autosave->readLeftover();
  // A copy that cannot be decoded is logged and deleted without asking.
  if (!restored) {
    logWarning(QStringLiteral("Unsaved work from the last run could not be restored and was discarded: ") +
               QString::fromStdString(restored.error()));
    m_autosave->resolveLeftover(true);
    return;
  }
  // Escape answer -1 means the user must pick Discard (0) or Restore (1); the work is decoded
  // before asking and captured by value.
  ask(ChoiceRequest{lookUp(QStringLiteral("unsavedWork.restoreTitle")),
                    lookUp(QStringLiteral("unsavedWork.restoreMessage")),
                    {lookUp(QStringLiteral("unsavedWork.restoreDiscard")), lookUp(QStringLiteral("unsavedWork.restore"))},
                    -1},
      [this, work = restored.value()](int answer) {
        if (answer == 1) {
          // The work was never saved: the state before it stays the saved one, so it counts as unsaved.
          const document::TemplateDocument before = m_shell.document();
          m_shell.replaceDocument(work);
          m_shell.markSaved(before);
        }
        // Either answer ends the copy's protection, and only Discard (answer 0) also deletes it.
        m_autosave->resolveLeftover(answer != 1);
      });
}

}  // namespace linewright::ui
