// The flows in the main window, offscreen: the header controls with their texts and enabled rules,
// the unsaved mark in the title, the question before closing, the print preview dialog (a page
// shown, focus kept inside and given back, the print status) and printing a PDF's pages.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAbstractItemView>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

#include "export_test_support.h"
#include "src/commands/command_router.h"
#include "support/outside_tools.h"
#include "src/payload/payload_reader.h"
#include "ui/document_flows/document_flows.h"
#include "ui/export/preview_controller.h"
#include "ui/document_flows/widgets/choice_dialog.h"
#include "ui/document_flows/widgets/flows_view.h"
#include "ui/header/document_controls.h"
#include "ui/header/preset_selector.h"
#include "ui/export/widgets/pdf_printing.h"
#include "ui/export/widgets/print_preview_dialog.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/confirmation_dialog.h"
#include "ui/header/header_bar.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/diagnostics/widgets/status_message_area.h"
#include "ui/theme/widgets/theme_applier.h"

using namespace linewright::ui;
using namespace linewright::testing;

namespace {

// Fixture that builds a fresh shell, main window, document flows and main view for each test and
// shows the window. TearDown removes the close guard, then destroys the window before the flows
// and the shell it was built on.
class WindowFlowsTest : public ::testing::Test {
 protected:
  // The store and preferences are created once for the whole suite and never deleted here, so they
  // outlive every window that refers to them.
  static void SetUpTestSuite() {
    app();
    englishI18n();
    store = new MemoryPreferenceStore;
    preferences = new InterfacePreferences(app(), *store);
  }
  // installDocumentFlows returns the widgets the tests reach through `parts`: the document
  // controls, the preset selector, the question dialog and the preview dialog.
  void SetUp() override {
    shell = std::make_unique<Shell>();
    window = std::make_unique<MainWindow>(*shell, englishI18n(), *preferences);
    flows = std::make_unique<DocumentFlows>(*shell, QString());
    view = window->showMainView();
    parts = installDocumentFlows(*flows, *window, *view, englishI18n());
    window->show();
    // One round of event processing lets the shown window lay itself out before a test measures or
    // clicks anything.
    QApplication::processEvents();
  }
  void TearDown() override {
    window->setCloseGuard(nullptr);
    window.reset();
    flows.reset();
    shell.reset();
  }

  static inline MemoryPreferenceStore* store = nullptr;
  static inline InterfacePreferences* preferences = nullptr;
  LogCapture log;
  // Answers generate_pdf for the window's export and preview. With hold set, it keeps each call
  // until release.
  ScriptedEngine engine;
  // Supplies the fake files, save answers, opened paths, dialog titles and write failures that the
  // tests set up and inspect.
  FakeServices services;
  std::unique_ptr<Shell> shell;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<DocumentFlows> flows;
  MainView* view = nullptr;
  FlowsView parts;
};

}  // namespace

// Each of the four document buttons is checked for its text, tooltip, accessible name and "tone"
// property, and all four must start enabled.
TEST_F(WindowFlowsTest, HeaderControlsTheirTextsAndEnabledRules) {
  DocumentControls* c = parts.controls;
  struct Row {
    QPushButton* button;
    const char* text;
    const char* tooltip;
    const char* name;
    const char* tone;
  };
  const Row rows[] = {
      {c->saveButton(), "Save Template", "Save template preset", "Save template preset", "info"},
      {c->openButton(), "Open Template", "Load template preset", "Load template preset from file", "info"},
      {c->previewButton(), "Preview", "Print preview", "Open print preview", "warning"},
      {c->exportButton(), "Export PDF", "Export template as PDF", "Export template as PDF", "success"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.button->text(), r.text);
    EXPECT_EQ(r.button->toolTip(), r.tooltip);
    EXPECT_EQ(r.button->accessibleName(), r.name);
    EXPECT_EQ(r.button->property("tone").toString(), r.tone);
    EXPECT_TRUE(r.button->isEnabled());
  }
  // After Undo and Redo in the action row.
  EXPECT_LT(view->header()->redoButton()->mapTo(window.get(), QPoint()).x(), c->saveButton()->mapTo(window.get(), QPoint()).x());

  // Saving relabels Save and disables both Save and Open, but Export stays enabled. Loading
  // likewise relabels Open and disables Save.
  shell->dispatch(UiAction::setIsSavingTemplate(true));
  EXPECT_EQ(c->saveButton()->text(), "Saving...");
  EXPECT_FALSE(c->saveButton()->isEnabled());
  EXPECT_FALSE(c->openButton()->isEnabled());
  EXPECT_TRUE(c->exportButton()->isEnabled());
  shell->dispatch(UiAction::setIsSavingTemplate(false));
  shell->dispatch(UiAction::setIsLoadingTemplate(true));
  EXPECT_EQ(c->openButton()->text(), "Loading...");
  EXPECT_FALSE(c->saveButton()->isEnabled());
  shell->dispatch(UiAction::setIsLoadingTemplate(false));

  // Export: busy while it runs; a closed dialog leaves it enabled with nothing shown.
  engine.hold = true;
  // The queued answer is the path the save dialog returns for this export.
  services->saveAnswers.push_back(QStringLiteral("/home/u/a.pdf"));
  // With the engine holding, the export is still running right after the click, so the busy text
  // and the disabled button can be read.
  QTest::mouseClick(c->exportButton(), Qt::LeftButton);
  EXPECT_EQ(c->exportButton()->text(), "Exporting...");
  EXPECT_FALSE(c->exportButton()->isEnabled());
  EXPECT_TRUE(c->saveButton()->isEnabled()) << "nothing else is locked";
  engine.release(0);
  ASSERT_TRUE(waitFor([&] { return c->exportButton()->isEnabled(); }));
  EXPECT_EQ(c->exportButton()->text(), "Export PDF");
  // No save answer remains queued for this second export. It must end with the button enabled and
  // with neither an error nor a success flag set.
  shell->dispatch(UiAction::setExportSuccess(false));
  QTest::mouseClick(c->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return c->exportButton()->isEnabled(); }));
  EXPECT_FALSE(shell->uiState().exportError);
  EXPECT_FALSE(shell->uiState().exportSuccess);
}

// A code whose logo the engine cannot decode: the export fails, and the window shows the engine's
// text as it is, naming the code and the reason (the PDF is not written).
TEST_F(WindowFlowsTest, ExportOfACodeWithADamagedLogoNamesTheCode) {
  // A valid 40 x 40 PNG is made in memory. Only its first half is later given to the second code
  // as its logo, so decoding fails on a truncated file.
  QImage logo(40, 40, QImage::Format_RGB32);
  logo.fill(Qt::darkRed);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  logo.save(&buffer, "PNG");
  doc::TemplateDocument d = doc::initialDocument();
  d.qrCodeElements.push_back(qrCode("https://example.org/letters/2024/spring", "H"));
  d.qrCodeElements.push_back(qrCode("https://example.org/second", "H"));
  // Only the second code, moved to (90, 10), carries the damaged logo. The message must therefore
  // name it as code 2, counting from 1, together with its data.
  d.qrCodeElements[1].position = {90, 10};
  d.qrCodeElements[1].options.logo_data =
      linewright::engine::makeBytes(std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2));
  shell->replaceDocument(d);
  services->saveAnswers.push_back(QStringLiteral("/home/u/logo.pdf"));
  QTest::mouseClick(parts.controls->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return parts.controls->exportButton()->isEnabled(); }));
  const std::string expected =
      "Failed to export PDF: QR code 2 (\"https://example.org/second\"): Failed to decode logo image data: the "
      "picture is damaged (the PNG file ends before the picture does). Please ensure the image is in a valid "
      "format (PNG, JPEG, etc.).";
  // The full text is compared, so the prefix, the code's number and data, the decoder's reason and
  // the advice must all appear in this order.
  EXPECT_EQ(shell->uiState().exportError.value_or(""), expected);
  EXPECT_EQ(view->messages()->shownText(MessageSlot::ExportError).toStdString(), expected);
  // After the failed export, the chosen path must not exist among the fake files.
  EXPECT_FALSE(services->files.count("/home/u/logo.pdf"));
  // When LINEWRIGHT_SHOTS names a folder, a picture of the window showing the error is saved
  // there.
  if (const QByteArray shots = qgetenv("LINEWRIGHT_SHOTS"); !shots.isEmpty())
    window->grab().save(QString::fromLocal8Bit(shots) + "/export-damaged-logo.png");
}

TEST_F(WindowFlowsTest, PresetSelectorLoadsAndReturnsToItsFirstEntry) {
  QComboBox* box = parts.presets->comboBox();
  // Index 0 is the placeholder; the three presets follow it.
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->itemText(0), "Choose preset");
  EXPECT_EQ(box->itemText(1), "Basic");
  EXPECT_EQ(box->itemText(3), "Spacious");
  EXPECT_EQ(box->accessibleName(), "Load built-in template preset");
  EXPECT_EQ(box->toolTip(), "Load built-in template preset");
  // With a text added, choosing a preset shows the confirmation dialog instead of loading at once.
  shell->handleAddText();
  // Emitting activated chooses "Spacious" the way a user's pick would. The box is back on its
  // placeholder at once, before the question is answered.
  emit box->activated(3);
  EXPECT_EQ(box->currentIndex(), 0);
  ASSERT_TRUE(view->confirmationDialog()->isVisible());
  EXPECT_EQ(view->confirmationDialog()->titleLabel()->text(), "Load Preset");
  QTest::mouseClick(view->confirmationDialog()->confirmButton(), Qt::LeftButton);
  // Confirming replaces the document with the preset, which has a single text element.
  ASSERT_EQ(shell->document().textElements.size(), 1u);
  EXPECT_EQ(shell->document().textElements[0].text, "Contact Information");
}

// "Browse Presets" on the start screen asks for the list before the main view is on screen: it
// opens once the window shows, under its box (not at the window's corner).
TEST_F(WindowFlowsTest, ThePresetListAskedForBeforeTheWindowShowsOpensUnderItsBox) {
  // The window is hidden first, so the request arrives while the main view is not on screen.
  window->hide();
  QApplication::processEvents();
  flows->openPresetSelector();
  QComboBox* box = parts.presets->comboBox();
  EXPECT_FALSE(box->view()->isVisible()) << "nothing opens while the window is hidden";
  window->show();
  // Up to 2000 ms is allowed for the list that opens once the window shows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }, 2000)) << "the list opens once shown";
  const QPoint boxAt = box->mapToGlobal(QPoint(0, 0));
  const QRect list(box->view()->mapToGlobal(QPoint(0, 0)), box->view()->size());
  EXPECT_GT(boxAt.x() + box->width(), 40) << "the box itself is laid out";
  // The list's left edge may lie up to 12 px from the box's left edge.
  EXPECT_LE(std::abs(list.left() - boxAt.x()), 12) << "the list starts at its box's edge";
  EXPECT_GE(list.bottom(), boxAt.y()) << "and is not above it at the window's corner";
  box->hidePopup();
}

// The title gains a mark while there are unsaved changes and loses it when undo returns to the
// unchanged document. Redo brings the change back, so the close below must ask.
TEST_F(WindowFlowsTest, TitleMarkAndTheQuestionBeforeClosing) {
  EXPECT_EQ(window->windowTitle(), "Linewright");
  shell->handleAddText();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("\u2022 Linewright"));
  shell->undo();
  EXPECT_EQ(window->windowTitle(), "Linewright");
  shell->redo();

  ChoiceDialog* question = parts.questions;
  // close() returns false while the question is shown, leaving the window open.
  EXPECT_FALSE(window->close());
  ASSERT_TRUE(question->isVisible());
  EXPECT_EQ(question->titleLabel()->text(), "Save changes before closing?");
  ASSERT_EQ(question->buttons().size(), 3u);
  EXPECT_EQ(question->buttons()[2]->text(), "Save");
  // Save, the third of the three answers, holds the focus when the question opens.
  EXPECT_TRUE(question->buttons()[2]->hasFocus());
  // Tab goes round the three answers only.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Three Tabs starting from Save land on Save again, so the focus cycles inside the question.
  EXPECT_TRUE(question->buttons()[2]->hasFocus());
  QTest::keyClick(question, Qt::Key_Escape);  // Escape is Cancel
  EXPECT_FALSE(question->isVisible());
  EXPECT_TRUE(window->isVisible());

  EXPECT_FALSE(window->close());
  QTest::mouseClick(question->buttons()[1], Qt::LeftButton);  // Discard
  // After Discard the window closes without saving; up to 2000 ms is allowed.
  ASSERT_TRUE(waitFor([&] { return !window->isVisible(); }, 2000));
}

TEST_F(WindowFlowsTest, PreviewShowsThePageKeepsFocusAndGivesItBack) {
  shell->handleAddText();
  QPushButton* previewButton = parts.controls->previewButton();
  // The preview button is focused before the click, so the test can check at the end that the
  // focus comes back to it.
  previewButton->setFocus();
  QTest::mouseClick(previewButton, Qt::LeftButton);
  PrintPreviewDialog* dialog = parts.preview;
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->accessibleName(), "Print Preview");
  EXPECT_EQ(dialog->refreshButton()->accessibleName(), "Refresh PDF preview");
  EXPECT_EQ(dialog->printButton()->accessibleName(), "Print PDF");
  EXPECT_EQ(dialog->closeButton()->accessibleName(), "Close print preview");
  EXPECT_EQ(dialog->pdfView()->accessibleName(), "PDF Preview");
  // Print is enabled once the PDF has loaded. The document then has one page about 595.28 points
  // wide, the A4 width.
  ASSERT_TRUE(waitFor([&] { return dialog->printButton()->isEnabled(); }));
  EXPECT_EQ(dialog->pdfDocument()->status(), QPdfDocument::Status::Ready);
  EXPECT_EQ(dialog->pdfDocument()->pageCount(), 1);
  EXPECT_NEAR(dialog->pdfDocument()->pagePointSize(0).width(), 595.28, 0.5);
  ASSERT_TRUE(waitFor([&] { return dialog->pageCover() == 0.0; }, 2000)) << "the page fades in";
  EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
  // Six Tabs and one Backtab never leave the dialog, so the focus stays inside it while it is
  // open.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << "Tab " << i;
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));

  // Print: the system viewer gets a temporary file in the cache folder.
  QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
  // Here printing goes through the system viewer, and its success text is the one in the print
  // action's "viewer opens" case.
  EXPECT_EQ(dialog->statusLine()->text(),
            "Opened in system PDF viewer. Use Cmd/Ctrl+P in the viewer to open the OS print dialog.");
  // Exactly one file was opened. It lies in the fake cache folder and exists among the fake files.
  ASSERT_EQ(services->opened.size(), 1u);
  EXPECT_TRUE(services->opened[0].startsWith("/fake/cache/print-preview-"));
  EXPECT_TRUE(services->files.count(services->opened[0]));

  // Escape closes the dialog, clears showPrintPreview in the UI state, and returns the focus to
  // the button that opened it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FALSE(shell->uiState().showPrintPreview);
  EXPECT_EQ(QApplication::focusWidget(), previewButton);
}

// Nothing of the window below shows through the preview's card or around its page, during the
// fade and after it, in both themes: a magenta layer under the dialog must not appear inside it.
TEST_F(WindowFlowsTest, PreviewIsOpaqueOverTheWindow) {
  shell->handleAddText();
  PrintPreviewDialog* dialog = parts.preview;
  // The magenta widget is a child of the dialog's parent and covers all of it. It is stacked just
  // under the dialog, so any magenta pixel inside the card means the window shows through.
  auto* marker = new QWidget(dialog->parentWidget());
  marker->setAutoFillBackground(true);
  QPalette magenta = marker->palette();
  magenta.setColor(QPalette::Window, QColor(255, 0, 255));
  marker->setPalette(magenta);
  marker->setGeometry(dialog->parentWidget()->rect());
  marker->show();
  for (ResolvedTheme theme : {ResolvedTheme::Light, ResolvedTheme::Dark}) {
    SCOPED_TRACE(theme == ResolvedTheme::Light ? "light" : "dark");
    // The theme is applied before each opening, so the card is drawn in that theme's colours.
    applyTheme(app(), theme);
    QTest::mouseClick(parts.controls->previewButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog->isVisible());
    marker->stackUnder(dialog);
    ASSERT_TRUE(waitFor([&] { return dialog->printButton()->isEnabled(); }));
    auto magentaInsideCard = [&] {
      const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // Inside the rounded corners.
      const QRect card = QRect(dialog->card()->mapTo(window.get(), QPoint(0, 0)), dialog->card()->size()).adjusted(12, 12, -12, -12);
      int found = 0;
      for (int y = card.top(); y <= card.bottom(); ++y)
        for (int x = card.left(); x <= card.right(); ++x) {
          const QColor c = shot.pixelColor(x, y);
          // A pixel counts as magenta when green is below 40, red and blue are above 80, and red
          // and blue are within 30 of each other. This catches partly blended magenta while
          // leaving greys and the theme colours out.
          found += c.green() < 40 && c.red() > 80 && c.blue() > 80 && std::abs(c.red() - c.blue()) < 30;
        }
      return found;
    };
    EXPECT_EQ(magentaInsideCard(), 0) << "while the page fades in";
    ASSERT_TRUE(waitFor([&] { return dialog->pageCover() == 0.0; }, 2000));
    EXPECT_EQ(magentaInsideCard(), 0) << "once the page is shown";
    // Closing lets the next theme's round open the dialog afresh.
    flows->closePreview();
    ASSERT_FALSE(dialog->isVisible());
  }
  // The light theme is put back for the tests that follow.
  applyTheme(app(), ResolvedTheme::Light);
}

TEST_F(WindowFlowsTest, KeyboardShortcutsSaveOpenAndPreview) {
  view->canvas()->setFocus();
  // Ctrl+P works while the canvas holds the focus.
  QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(parts.preview->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(parts.preview->isVisible());
  // Dialog titles are counted from here, so dialogs opened in earlier steps do not affect the
  // checks. Ctrl+S and Ctrl+O must each add exactly one title.
  const auto dialogs = services->dialogTitles.size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(services->dialogTitles.size(), dialogs + 1);
  EXPECT_EQ(services->dialogTitles.back(), "Save Template");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(services->dialogTitles.size(), dialogs + 2);
  EXPECT_EQ(services->dialogTitles.back(), "Open Template");
}

TEST_F(WindowFlowsTest, PreviewErrorsAndTheLinuxHintWhenTheViewerFails) {
  QTest::mouseClick(parts.controls->previewButton(), Qt::LeftButton);
  PrintPreviewDialog* dialog = parts.preview;
  ASSERT_TRUE(waitFor([&] { return dialog->printButton()->isEnabled(); }));
  // Writes fail, so the system viewer step cannot write its temporary file and fails with
  // "Read-only file system".
  services->writeFailure = "Read-only file system";
  int inlineAsked = 0;
  // The adjuster makes both inline steps the same failing step and makes the popup blocked, so
  // every step after the viewer fails.
  dialog->setPrintStepsAdjuster([&](PrintSteps& steps) {
    steps.embeddedPrint = [&] {
      ++inlineAsked;
      return linewright::Status(linewright::fail("no printer"));
    };
    steps.windowPrint = steps.embeddedPrint;
    steps.printWindow = [] { return PopupResult{PopupOutcome::Blocked, {}}; };
  });
  dialog->print();
  // Two calls of the shared lambda show that both inline steps were tried.
  EXPECT_EQ(inlineAsked, 2);
  EXPECT_EQ(dialog->statusLine()->text(),
            "Popup blocked; no print dialog shown: Popup window could not be opened");
  // The error names the viewer's failure reason, followed by the Linux hint.
  EXPECT_EQ(dialog->messageLabel()->text(),
            QStringLiteral("Unable to open print dialog: Read-only file system. ") + QStringLiteral("On Linux this uses your default PDF viewer (usually via xdg-open). If nothing opens, install "
                           "xdg-utils + a PDF viewer (e.g., Evince/Okular) and set a default app for PDFs."));
  // A click on the dimmed area outside the card closes the dialog.
  QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_FALSE(dialog->isVisible());

  // An engine failure shows the engine's text with its duration; Refresh tries again.
  doc::QROptions options = doc::initialQROptions();
  // The QR data is first set to "x" and then to a single space. The engine rejects the final value
  // as empty data.
  options.data = "x";
  shell->handleQROptionsChange(options);
  options.data = " ";
  shell->handleQROptionsChange(options);
  QTest::mouseClick(parts.controls->previewButton(), Qt::LeftButton);
  // The wait is on the flows' own preview controller, the one the dialog shows.
  ASSERT_TRUE(waitFor([&] { return !flows->preview().loading(); }));
  EXPECT_TRUE(dialog->messageLabel()->isVisible());
  EXPECT_TRUE(dialog->messageLabel()->text().startsWith("QR code data cannot be empty (took "));
  // After the failure Print is disabled and Refresh stays enabled, leaving Refresh as the way to
  // retry.
  EXPECT_FALSE(dialog->printButton()->isEnabled());
  EXPECT_TRUE(dialog->refreshButton()->isEnabled());
  QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog->isVisible());
}

// The inline print path paints every page at the printer's resolution in bands; printed to a PDF
// file, the page must look like the original page (poppler renders both).
TEST(PdfPrinting, BandedPagesMatchTheOriginal) {
  app();
  englishI18n();
  QTemporaryDir dir;
  doc::TemplateDocument d = doc::initialDocument();
  d.qrCodeElements.push_back(qrCode("https://example.org/printed"));
  d.textElements.push_back(textElement("Printed letter"));
  d.watermark = doc::Watermark{"DRAFT", 72, {120, 120, 120}, 0.3, 45};
  // The original PDF comes from the engine router directly, after the backend conversion, without
  // going through the window.
  const auto payload = doc::convertTemplateToBackend(doc::buildTemplatePayload(d));
  ASSERT_TRUE(payload.ok());
  auto bytes = linewright::engine::engineRouter().invokeAndWait(
      "generate_pdf", {{"template", linewright::engine::toJson(payload.value())}});
  ASSERT_TRUE(bytes.ok());
  const auto& bin = bytes->get_binary();
  // The engine's bytes are copied into a QByteArray that the QBuffer reads. The array and the
  // buffer must both stay alive while the document uses them.
  QByteArray original(reinterpret_cast<const char*>(bin.data()), qsizetype(bin.size()));
  QBuffer buffer(&original);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);

  // The printer is set to 300 dpi and A4 with zero margins, so the printed page should coincide
  // with the engine's A4 page.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  const QString printed = dir.filePath("printed.pdf");
  printer.setOutputFileName(printed);
  ASSERT_TRUE(printPdfPages(document, printer).ok());

  QFile out(printed);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray printedBytes = out.readAll();
  // An empty string from qpdfProblems means the printed file passed its structural check.
  EXPECT_EQ(qpdfProblems(std::vector<std::uint8_t>(printedBytes.begin(), printedBytes.end())), "");
  // The original is written to disk so that pdftoppm renders both files the same way: 150 dpi,
  // greyscale, a single page, saved as each file's name plus "-page.png".
  const QString originalPath = dir.filePath("original.pdf");
  QFile o(originalPath);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write(original);
  o.close();
  std::string problems;
  for (const QString& f : {originalPath, printed}) {
    runPoppler("pdftoppm", {"-r", "150", "-gray", "-png", "-singlefile", f.toStdString(), (f + "-page").toStdString()},
               &problems);
  }
  EXPECT_EQ(problems, "");
  QImage a(originalPath + "-page.png"), b(printed + "-page.png");
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  // The printer's A4 and the engine's A4 differ by a fraction of a point: compare the common area.
  ASSERT_LE(std::abs(a.width() - b.width()) + std::abs(a.height() - b.height()), 2);
  a = a.convertToFormat(QImage::Format_Grayscale8);
  b = b.convertToFormat(QImage::Format_Grayscale8);
  const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
  // Hairlines come out a little lighter from the printed raster than from poppler's own strokes, so
  // pixels are compared as 8 x 8 blocks (1.4 mm): a correct print measured 1.2, the same print with
  // its bands 3 printer dots (0.25 mm) lower 1.7, 6 dots 2.8; Qt Pdf's own clip rounding, which
  // squeezes every band by a row, gave 3.0.
  constexpr int BLOCK = 8;
  double difference = 0;
  int blocks = 0, dark = 0;
  // For each block, the pixel sums of both images are compared, and the gap is divided by the 64
  // pixels. For example, block means of 200 and 190 add 10, and the total is averaged over all
  // blocks.
  for (int by = 0; by + BLOCK <= h; by += BLOCK) {
    for (int bx = 0; bx + BLOCK <= w; bx += BLOCK) {
      int sa = 0, sb = 0;
      for (int y = by; y < by + BLOCK; ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = bx; x < bx + BLOCK; ++x) {
          sa += ra[x];
          sb += rb[x];
          // dark counts pixels below 128 in the original only, to show that the page has content
          // to compare.
          dark += ra[x] < 128;
        }
      }
      difference += std::abs(sa - sb) / double(BLOCK * BLOCK);
      ++blocks;
    }
  }
  EXPECT_GT(dark, 5000) << "the page has lines, a code and text";
  // The limit of 1.6 lies between a correct print's 1.2 and the 1.7 of bands shifted by 3 printer
  // dots.
  EXPECT_LT(difference / blocks, 1.6) << "printed bands sit where the page has them";
}

namespace {

// The printer is asked for the page's own paper: a page of each size printed through Qt's path
// comes out on that size (pdfinfo), and the printer names the standard size.
TEST(PdfPrinting, ThePrinterIsAskedForThePagesPaper) {
  app();
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QSizeF points;
    QPageSize::PageSizeId id;
  };
  // Each case is a page size in points together with the standard id the printer should name for
  // it.
  const Case cases[] = {{"A4", {595.28, 841.89}, QPageSize::A4},
                        {"US Letter", {612, 792}, QPageSize::Letter},
                        {"US Legal", {612, 1008}, QPageSize::Legal},
                        {"A5", {419.53, 595.28}, QPageSize::A5},
                        {"B5 (JIS)", {515.91, 728.5}, QPageSize::JisB5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A one-page PDF of that size, as the engine writes one.
    QByteArray source;
    {
      QBuffer sink(&source);
      sink.open(QIODevice::WriteOnly);
      QPdfWriter writer(&sink);
      // ExactMatch keeps the page at exactly these points, without snapping to a nearby standard
      // size, so matchPaperToDocument has to find the id itself.
      writer.setPageSize(QPageSize(c.points, QPageSize::Point, QString(), QPageSize::ExactMatch));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      painter.drawText(QPointF(200, 200), QStringLiteral("page"));
    }
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // At 72 dpi one printer dot is one point.
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QPageSize::Tabloid));  // whatever the printer held before
    matchPaperToDocument(printer, document);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), c.id);
    // The id number in the file name gives each case its own output file.
    const QString printed = dir.filePath(QStringLiteral("printed-%1.pdf").arg(int(c.id)));
    printer.setOutputFileName(printed);
    ASSERT_TRUE(printPdfPages(document, printer).ok());
    std::string problems;
    const auto info = runPoppler("pdfinfo", {printed.toStdString()}, &problems);
    ASSERT_EQ(problems, "");
    // pdfinfo reports the size as "Page size: W x H pts". Both captured numbers must lie within
    // 1.5 points of the case's size.
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto match = size.match(QString::fromStdString(info.out));
    ASSERT_TRUE(match.hasMatch()) << info.out;
    EXPECT_NEAR(match.captured(1).toDouble(), c.points.width(), 1.5);
    EXPECT_NEAR(match.captured(2).toDouble(), c.points.height(), 1.5);
  }
}

}  // namespace
