// The header's document flows on a headless shell with faked dialogs and files: Open with its two
// questions, presets, Save, Export and their messages; the question before closing; autosave,
// restore and a damaged autosave copy.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "document/template_file.h"
#include "export_test_support.h"
#include "ui/document_flows/autosave.h"
#include "ui/document_flows/document_flows.h"
#include "ui/export/preview_controller.h"
#include "ui/shell/shell.h"

using namespace linewright::ui;
using namespace linewright::testing;

namespace {

// Serializes the document with the same template-file writer the app uses, so the bytes put into
// the services' file map are the ones Open would read. The std::string is copied into a QByteArray
// of exactly its size.
QByteArray fileOf(const doc::TemplateDocument& d) {
  const std::string text = doc::templateFileText(doc::serializeTemplate(d));
  return QByteArray(text.data(), qsizetype(text.size()));
}

// Members are built in declaration order: the log capture, engine and services exist before the
// Shell, and DocumentFlows is built last from that shell. Destruction runs in reverse, so the
// flows go before the shell.
class FlowsTest : public ::testing::Test {
 protected:
  // Every assertion in these tests compares exact English messages, and each test calls app() and
  // englishI18n() before its body runs.
  void SetUp() override {
    app();
    englishI18n();
  }
  const UiState& state() const { return shell.uiState(); }
  // An absent message reads as an empty string, so a comparison with "" passes when no message is
  // set.
  std::string templateError() const { return state().templateError.value_or(""); }
  std::string templateSuccess() const { return state().templateSuccess.value_or(""); }

  LogCapture log;
  ScriptedEngine engine;
  FakeServices services;
  Shell shell;
  DocumentFlows flows{shell, QString()};
};

}  // namespace

// The file holds two QR codes, which become the page once it is opened.
TEST_F(FlowsTest, OpenAsksOnlyWhenThePageHoldsElements) {
  doc::TemplateDocument file = doc::initialDocument();
  file.qrCodeElements.push_back(qrCode("first"));
  file.qrCodeElements.push_back(qrCode("second"));
  services->files["/home/u/a.json"] = fileOf(file);

  // A watermark alone is no element: no question.
  doc::Watermark mark;
  mark.text = "DRAFT";
  shell.setWatermark(mark);
  // Each dialog takes one queued answer; here the Open dialog returns this path.
  services->openAnswers.push_back({QStringLiteral("/home/u/a.json")});
  // With no question pending, the flow goes straight to the dialog, and the checks below run
  // without waiting, so the load has finished by the time startOpenFlow returns.
  flows.startOpenFlow();
  EXPECT_FALSE(shell.pendingConfirmation());
  ASSERT_EQ(shell.document().qrCodeElements.size(), 2u);
  EXPECT_FALSE(shell.canUndo()) << "the history starts with the opened file";
  // After loading, the first QR code (index 0) is selected and its data "first" fills the QR
  // options.
  EXPECT_EQ(shell.selection(), (Selection{ElementKind::Qr, 0}));
  EXPECT_EQ(state().qrOptions.data, "first");
  EXPECT_EQ(templateSuccess(), "Template loaded successfully!");
  EXPECT_FALSE(state().isLoadingTemplate);
  // A freshly opened file counts as saved.
  EXPECT_FALSE(shell.hasUnsavedChanges());

  // With elements: "Load Template" first; Cancel ends the flow before any dialog.
  const auto dialogsBefore = services->dialogTitles.size();
  // The page now holds the two QR codes from the first open, so the question appears this time.
  flows.startOpenFlow();
  ASSERT_TRUE(shell.pendingConfirmation());
  EXPECT_EQ(shell.pendingConfirmation()->title, "Load Template");
  EXPECT_EQ(shell.pendingConfirmation()->message,
            "Loading a template will replace your current template. All unsaved changes will be lost. Are you sure "
            "you want to continue?");
  EXPECT_EQ(shell.pendingConfirmation()->confirmLabel, "Load");
  EXPECT_EQ(shell.pendingConfirmation()->style, ConfirmationStyle::Warning);
  shell.cancelPending();
  EXPECT_EQ(services->dialogTitles.size(), dialogsBefore);
  // Load, then a closed dialog: silent, nothing changes, the flag is down again.
  flows.startOpenFlow();
  // No open answer is queued this time, so the dialog returns nothing, as when the user closes it.
  shell.confirmPending();
  EXPECT_EQ(services->dialogTitles.size(), dialogsBefore + 1);
  EXPECT_FALSE(state().isLoadingTemplate);
  EXPECT_EQ(templateError(), "");
  EXPECT_EQ(shell.document().qrCodeElements.size(), 2u);
}

// An empty content adds no file entry, so reading that path fails. The path holding ".." is
// refused before it is read.
TEST_F(FlowsTest, OpenFailuresAreWordedAndLogged) {
  struct Case {
    QByteArray content;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"{\"version\": 1}", "/home/u/bad.json", "Failed to load template: Invalid template preset file format"},
      {"", "/home/u/missing.json", "Failed to load template: Failed to read template file: No such file or directory"},
      {"{}", "/tmp/../etc/x.json", "Failed to load template: Directory traversal detected. Path contains invalid characters."},
  };
  for (const Case& c : cases) {
    if (!c.content.isEmpty()) services->files[QString::fromLatin1(c.path)] = c.content;
    flows.openTemplateFromPath(QString::fromLatin1(c.path));
    // rfind(message, 0) == 0 is a prefix check, because the full texts carry suggestions after the
    // part compared here.
    EXPECT_EQ(templateError().rfind(c.message, 0), 0u) << templateError();
    EXPECT_FALSE(state().isLoadingTemplate);
  }
  // The wording adds the suggestion that fits (an invalid template file).
  services->files["/home/u/bad.json"] = "{\"version\": 1}";
  // The same invalid file again, now compared in full: the prefix, the decoder's field error, a
  // blank line, the cause, another blank line and the suggested action.
  flows.openTemplateFromPath(QStringLiteral("/home/u/bad.json"));
  EXPECT_EQ(templateError(), "Failed to load template: Invalid template preset file format\nversion: must be a string such "
                             "as \"1.0\", got 1\n\nThe template file appears "
                             "to be invalid or corrupted.\n\nTry loading a different template file, or create a new "
                             "template and add your elements again.");
  // A failed load is also written to the log, not only shown.
  EXPECT_TRUE(log.contains("[Error Logger] Template load failed"));
}

TEST_F(FlowsTest, TheDataLengthWarningsContinueAndCancel) {
  doc::TemplateDocument file = doc::initialDocument();
  file.qrCodeElements.push_back(qrCode(std::string(1300, 'x'), "H"));  // H holds 1273 characters
  file.qrCodeElements.push_back(qrCode("fine"));
  services->files["/home/u/long.json"] = fileOf(file);
  flows.openTemplateFromPath(QStringLiteral("/home/u/long.json"));
  // The length warning is posed while the file is being opened, before anything replaces the page.
  ASSERT_TRUE(shell.pendingConfirmation());
  EXPECT_FALSE(state().isLoadingTemplate) << "cleared as soon as the warning shows";
  EXPECT_EQ(shell.pendingConfirmation()->title, "QR Code Data Length Warning");
  EXPECT_EQ(shell.pendingConfirmation()->message,
            "This template contains 1 QR code with data exceeding the limit for their error correction level. QR code "
            "(H): 1300 chars (limit: 1273). The template will load, but editing these QR codes may require adjusting "
            "the error correction level or truncating the data. Do you want to continue?");
  EXPECT_EQ(shell.pendingConfirmation()->confirmLabel, "Continue");
  shell.cancelPending();
  // The shell started with no QR codes, and Cancel leaves it that way.
  EXPECT_TRUE(shell.document().qrCodeElements.empty()) << "Cancel keeps the current document";
  EXPECT_EQ(templateSuccess(), "");

  // Opening the same file again and answering Continue loads both codes, the oversized one
  // included.
  flows.openTemplateFromPath(QStringLiteral("/home/u/long.json"));
  shell.confirmPending();
  EXPECT_EQ(shell.document().qrCodeElements.size(), 2u);
  EXPECT_EQ(templateSuccess(), "Template loaded successfully!");

  // Two codes: plural forms.
  file.qrCodeElements[1] = qrCode(std::string(2400, 'y'), "M");
  // lengthWarningMessage is called directly with the noun "preset". This checks the plural wording
  // and that the noun appears in both places in the sentence.
  EXPECT_EQ(lengthWarningMessage(file.qrCodeElements, "preset").toStdString(),
            "This preset contains 2 QR codes with data exceeding the limit for their error correction levels. QR code "
            "(H): 1300 chars (limit: 1273), QR code (M): 2400 chars (limit: 2331). The preset will load, but editing "
            "these QR codes may require adjusting the error correction level or truncating the data. Do you want to "
            "continue?");
}

TEST_F(FlowsTest, PresetsAskFirstOnAFilledPageAndSayWhatLoaded) {
  // On an empty page the preset loads without a question, and the success message gives the
  // preset's name and description.
  flows.loadPreset("basic");
  EXPECT_FALSE(shell.pendingConfirmation());
  EXPECT_EQ(templateSuccess(), "Loaded preset: Basic - Basic template with standard margins and line spacing");

  // Adding a text element fills the page, so the next preset asks first.
  shell.handleAddText();
  const auto before = shell.document().textElements;
  flows.loadPreset("spacious");
  ASSERT_TRUE(shell.pendingConfirmation());
  EXPECT_EQ(shell.pendingConfirmation()->title, "Load Preset");
  EXPECT_EQ(shell.pendingConfirmation()->message,
            "Loading preset \"spacious\" will replace your current template. All unsaved changes will be lost. Are "
            "you sure you want to continue?");
  shell.cancelPending();
  EXPECT_EQ(shell.document().textElements.size(), before.size());
  // Cancel keeps the very same element, compared by id and not only by count.
  EXPECT_EQ(shell.document().textElements[0].id, before[0].id);

  flows.loadPreset("spacious");
  shell.confirmPending();
  ASSERT_EQ(shell.document().textElements.size(), 1u);
  EXPECT_EQ(shell.document().textElements[0].text, "Contact Information");
  EXPECT_EQ(shell.document().settings.lineSpacing, 15);
  // Like opening a file, loading a preset starts a fresh history.
  EXPECT_FALSE(shell.canUndo());

  // The page is still filled, so the question comes first, and the not-found error appears only
  // after it is confirmed.
  flows.loadPreset("elegant");
  shell.confirmPending();
  EXPECT_EQ(templateError().rfind("Preset \"elegant\" not found", 0), 0u) << templateError();
  EXPECT_TRUE(log.contains("[Error Logger] Preset load failed"));
}

TEST_F(FlowsTest, SaveWritesMarksSavedAndReportsFailures) {
  shell.handleAddText();
  EXPECT_TRUE(shell.hasUnsavedChanges());
  // Closed dialog: silent.
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Cancelled);
  EXPECT_EQ(services->lastProposedName, "template-preset.json");
  EXPECT_EQ(templateError(), "");
  EXPECT_FALSE(state().isSavingTemplate);

  // The next write fails with this reason. The message then chains the operation, the write error
  // with the reason, the access-denied cause and the action.
  services->writeFailure = "Permission denied";
  services->saveAnswers.push_back(QStringLiteral("/home/u/t.json"));
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Failed);
  EXPECT_EQ(templateError(),
            "Failed to save template: Failed to write template file: Permission denied\n\nFile access was denied. The "
            "file may be open in another program or you may not have permission.\n\nClose the file if it's open "
            "elsewhere, or try saving to a different location where you have write permissions.");
  EXPECT_TRUE(log.contains("[Error Logger] Template save failed"));
  // A failed save leaves the document marked as unsaved.
  EXPECT_TRUE(shell.hasUnsavedChanges());

  services->writeFailure.reset();
  // The answer is queued again because the failed attempt consumed the previous one.
  services->saveAnswers.push_back(QStringLiteral("/home/u/t.json"));
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Saved);
  EXPECT_EQ(templateSuccess(), "Template saved successfully!");
  EXPECT_EQ(templateError(), "");
  EXPECT_FALSE(shell.hasUnsavedChanges());
  // The written bytes decode back to a document with the one text element.
  const auto reopened = doc::decodeTemplateText(services->files["/home/u/t.json"].toStdString());
  ASSERT_TRUE(reopened.ok());
  EXPECT_EQ(reopened->textElements.size(), 1u);
}

// A save that fails on its last write keeps the earlier file.
TEST_F(FlowsTest, AnInterruptedSaveLeavesThePreviousFileIntact) {
  services->files["/home/u/keep.json"] = "previous";
  shell.handleAddText();
  // failWriteNumber picks which write of the save the services refuse. After the failure the
  // target path still holds its old bytes.
  services->failWriteNumber = 1;
  services->saveAnswers.push_back(QStringLiteral("/home/u/keep.json"));
  EXPECT_EQ(flows.saveTemplate(), SaveOutcome::Failed);
  EXPECT_EQ(services->files["/home/u/keep.json"], "previous");
}

TEST_F(FlowsTest, ExportSetsItsFlagsAndMessages) {
  // With hold set, generate_pdf stays unanswered until release(i), so the export is still running
  // during the checks that follow.
  engine.hold = true;
  shell.handleAddText();
  services->saveAnswers.push_back(QStringLiteral("/home/u/out.pdf"));
  flows.exportPdf();
  EXPECT_TRUE(state().isExporting);
  flows.exportPdf();  // a second press while exporting does nothing
  // Only one generation was requested despite two presses.
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 1u);
  shell.setLineSpacing(12);  // the document stays editable during an export
  // Releasing the first held call lets the export finish; the flag falls asynchronously, hence the
  // wait.
  engine.release(0);
  ASSERT_TRUE(waitFor([&] { return !state().isExporting; }));
  EXPECT_TRUE(state().exportSuccess);
  EXPECT_TRUE(services->files.count("/home/u/out.pdf"));

  // A closed dialog shows nothing and Export can be pressed again.
  engine.hold = false;
  // No save answer is queued, so the dialog closes and neither an error nor a success is set.
  flows.exportPdf();
  ASSERT_TRUE(waitFor([&] { return !state().isExporting; }));
  EXPECT_FALSE(state().exportError);
  EXPECT_FALSE(state().exportSuccess);

  shell.replaceDocument(doc::initialDocument());
  doc::QROptions empty = doc::initialQROptions();
  empty.data = "x";
  // The data is set to "x" and then to "", so the QR options end with empty data. The engine
  // refuses that, and the export wraps the reason once.
  shell.handleQROptionsChange(empty);
  empty.data = "";
  shell.handleQROptionsChange(empty);
  services->saveAnswers.push_back(QStringLiteral("/home/u/out2.pdf"));
  flows.exportPdf();
  ASSERT_TRUE(waitFor([&] { return !state().isExporting; }));
  EXPECT_EQ(state().exportError.value_or(""), "Failed to export PDF: QR code data cannot be empty");
  EXPECT_TRUE(log.contains("[Error Logger] PDF export failed"));
}

TEST_F(FlowsTest, PreviewFollowsTheDocumentWhileOpen) {
  // Opening the preview starts one generation; the wait lasts until it has loaded.
  flows.openPreview();
  EXPECT_TRUE(state().showPrintPreview);
  ASSERT_TRUE(waitFor([&] { return !flows.preview().loading(); }));
  // A short debounce lets the edit's regeneration come quickly.
  flows.preview().setDebounceMs(10);
  shell.handleAddText();
  // Two generations are expected: the one from opening the preview and one after the edit.
  ASSERT_TRUE(waitFor([&] { return engine.callsOf("generate_pdf").size() == 2 && !flows.preview().loading(); }));
  flows.closePreview();
  EXPECT_FALSE(state().showPrintPreview);
  shell.handleAddText();
  // The wait outlasts the 10 ms debounce, and the count stays at 2, so a closed preview no longer
  // regenerates on edits.
  QTest::qWait(50);
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 2u);
}

// ---- Closing with unsaved changes ---------------------------------------------------------------

TEST_F(FlowsTest, TheCloseQuestionCancelDiscardAndSave) {
  // The spy counts closeApproved emissions. allowClose returning false means the question is now
  // pending and the window stays open.
  QSignalSpy approved(&flows, &DocumentFlows::closeApproved);
  EXPECT_TRUE(flows.allowClose()) << "nothing to lose";
  shell.handleAddText();
  shell.undo();
  EXPECT_TRUE(flows.allowClose()) << "undone back to the started state";
  // Redo brings back the unsaved change, so closing must ask.
  shell.redo();

  EXPECT_FALSE(flows.allowClose());
  ASSERT_TRUE(flows.pendingChoice());
  EXPECT_EQ(flows.pendingChoice()->title, "Save changes before closing?");
  EXPECT_EQ(flows.pendingChoice()->answers, (QStringList{"Cancel", "Discard", "Save"}));
  // Answers are indices into the answers list: 0 is Cancel, 1 is Discard and 2 is Save.
  flows.answerChoice(0);  // Cancel
  EXPECT_EQ(approved.size(), 0);
  // After Cancel, asking again still refuses and poses the question anew, which the later answers
  // rely on.
  EXPECT_FALSE(flows.allowClose());

  // Save with a file system that refuses: the window stays and the error shows.
  services->writeFailure = "Permission denied";
  services->saveAnswers.push_back(QStringLiteral("/home/u/t.json"));
  // The Save answer runs the save; the refused write sends no close signal and shows the system's
  // reason.
  flows.answerChoice(2);
  EXPECT_EQ(approved.size(), 0);
  EXPECT_NE(templateError().find("Permission denied"), std::string::npos);
  // Save with a closed dialog: stays too.
  EXPECT_FALSE(flows.allowClose());
  flows.answerChoice(2);
  EXPECT_EQ(approved.size(), 0);
  // Save that works: closes.
  services->writeFailure.reset();
  services->saveAnswers.push_back(QStringLiteral("/home/u/t.json"));
  EXPECT_FALSE(flows.allowClose());
  // A successful save sends closeApproved once and clears the unsaved state, so allowClose passes
  // afterwards.
  flows.answerChoice(2);
  EXPECT_EQ(approved.size(), 1);
  EXPECT_TRUE(flows.allowClose());
}

TEST_F(FlowsTest, DiscardCloses) {
  QSignalSpy approved(&flows, &DocumentFlows::closeApproved);
  shell.handleAddQR();
  EXPECT_FALSE(flows.allowClose());
  // Discard approves the close without saving, and a later allowClose passes without a new
  // question.
  flows.answerChoice(1);
  EXPECT_EQ(approved.size(), 1);
  EXPECT_TRUE(flows.allowClose());
}

// ---- Autosave and restore -----------------------------------------------------------------------

TEST(Autosave, WritesWhileUnsavedRemovesWhenSavedAndRestoresAfterAnUncleanExit) {
  app();
  englishI18n();
  LogCapture log;
  FakeServices services;
  QTemporaryDir folder;
  // The copy's path inside the temporary folder, checked after each step.
  const QString copy = QDir(folder.path()).filePath(QStringLiteral("autosave.json"));
  {
    Shell shell;
    Autosave autosave(shell, folder.path(), 100);
    // A new folder has no leftover copy, and this instance is the active one.
    ASSERT_TRUE(autosave.active());
    EXPECT_FALSE(autosave.hasLeftover());
    QSignalSpy written(&autosave, &Autosave::written);
    shell.handleAddText();
    shell.setLineSpacing(9);
    // The written signal is awaited for up to 3000 ms; the two edits made just before it produce a
    // single write.
    ASSERT_TRUE(written.wait(3000));
    EXPECT_EQ(autosave.writes(), 1) << "two quick edits, one write";
    ASSERT_TRUE(QFile::exists(copy));
    // A second program in the same folder does not touch the copy.
    Shell other;
    // While the first Autosave is alive, a second one on the same folder is inactive.
    Autosave second(other, folder.path(), 100);
    EXPECT_FALSE(second.active());

    shell.markSaved();  // the work is safe in its file: the copy goes
    // waitForIdle lets the removal finish before the file is checked.
    autosave.waitForIdle();
    EXPECT_FALSE(QFile::exists(copy));
    // An edit after saving writes the copy again, now with line spacing 11, which the restore
    // below expects.
    shell.setLineSpacing(11);
    ASSERT_TRUE(written.wait(3000));
    autosave.waitForIdle();
    // Simulate an unclean exit: keep the copy, drop the lock without finishing.
    QFile::copy(copy, copy + ".kept");
  }
  EXPECT_FALSE(QFile::exists(copy)) << "a clean exit removes the copy";
  QFile::rename(copy + ".kept", copy);

  Shell shell;
  // Given the folder, DocumentFlows runs its own autosave there, which finds the leftover copy.
  DocumentFlows flows(shell, folder.path());
  ASSERT_TRUE(flows.autosave()->hasLeftover());
  shell.handleAddQR();  // edits before the answer do not overwrite the copy
  // The 300 ms wait gives the edit time for any write; the restored content below still comes from
  // the old copy.
  QTest::qWait(300);
  flows.offerRestoreUnsavedWork();
  ASSERT_TRUE(flows.pendingChoice());
  EXPECT_EQ(flows.pendingChoice()->title, "Restore unsaved work?");
  EXPECT_EQ(flows.pendingChoice()->answers, (QStringList{"Discard", "Restore"}));
  EXPECT_EQ(flows.pendingChoice()->escapeAnswer, -1);
  // Answer 1 is Restore: the page takes the copy's line spacing and single text element.
  flows.answerChoice(1);
  EXPECT_EQ(shell.document().settings.lineSpacing, 11);
  EXPECT_EQ(shell.document().textElements.size(), 1u);
  EXPECT_FALSE(shell.canUndo()) << "the history starts from the restored work";
  EXPECT_TRUE(shell.hasUnsavedChanges()) << "restored work was never saved";
}

TEST(Autosave, ADamagedCopyIsDiscardedWithALogLine) {
  app();
  englishI18n();
  LogCapture log;
  QTemporaryDir folder;
  const QString copy = QDir(folder.path()).filePath(QStringLiteral("autosave.json"));
  QFile file(copy);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Truncated JSON, so decoding the copy fails with "Invalid JSON".
  file.write("{\"version\": \"1.0\", \"template\": {\"lineSpac");
  file.close();
  Shell shell;
  DocumentFlows flows(shell, folder.path());
  // For a damaged copy no question is posed. The copy is deleted once the autosave is idle, a log
  // line gives the reason, and the page stays empty.
  flows.offerRestoreUnsavedWork();
  EXPECT_FALSE(flows.pendingChoice());
  flows.autosave()->waitForIdle();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(log.contains("Unsaved work from the last run could not be restored and was discarded: Invalid JSON"))
      << log.lines.join("\n").toStdString();
  EXPECT_EQ(shell.document().textElements.size(), 0u);
}
