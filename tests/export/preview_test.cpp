// The print preview's state: the debounce, the request counter that never lets an overtaken answer
// replace a newer one, errors with their duration; the print action's three steps and their
// texts; the temporary print files and their deletion.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "export_test_support.h"
#include "ui/export/pdf_generation.h"
#include "ui/export/preview_controller.h"
#include "ui/export/print_files.h"
#include "ui/export/print_steps.h"

using namespace linewright::ui;
using namespace linewright::testing;
using linewright::Status;

namespace {

// Builds a payload from the initial document plus one text element. Two calls with the same text
// give equal payloads, so the tests use it both to feed the controller and to compute the key they
// expect it to have loaded.
doc::ExportTemplate withText(const std::string& text) {
  doc::TemplateDocument d = doc::initialDocument();
  d.textElements.push_back(textElement(text));
  return doc::buildTemplatePayload(d);
}

// Fixture in which the ScriptedEngine answers the controller's generate_pdf calls and records each
// one for callsOf. With hold set, it keeps calls unanswered until release. The controller is
// declared last, so it is destroyed first, while the engine and log still exist.
class PreviewTest : public ::testing::Test {
 protected:
  // The application and the English catalogue are set up before each test, because several tests
  // compare error texts word for word in English.
  void SetUp() override {
    app();
    englishI18n();
  }
  ScriptedEngine engine;
  LogCapture log;
  PreviewController preview;
};

}  // namespace

// previewKey must behave as a content key. Equal payloads give equal keys. A one-letter text
// change, a 0.5 shift of x, or lineEndOffset set to 3 must each give a different key.
TEST(PreviewKey, SameContentSameKeyAndEveryFieldCounts) {
  const doc::ExportTemplate a = withText("Dear friend");
  EXPECT_EQ(previewKey(a), previewKey(withText("Dear friend")));
  EXPECT_NE(previewKey(a), previewKey(withText("Dear friends")));
  doc::ExportTemplate moved = a;
  moved.textElements[0].position.x += 0.5;
  EXPECT_NE(previewKey(a), previewKey(moved));
  doc::ExportTemplate offset = a;
  offset.lineEndOffset = 3;
  EXPECT_NE(previewKey(a), previewKey(offset));
  // Image bytes are named by their shared buffer: the same buffer is the same picture.
  doc::ExportTemplate pictured = a;
  doc::ImageElement image;
  image.image_data = linewright::engine::makeBytes({1, 2, 3});
  pictured.imageElements.push_back(image);
  // samePicture is a copy of pictured and holds the same image_data, so both keys must match.
  doc::ExportTemplate samePicture = pictured;
  EXPECT_EQ(previewKey(pictured), previewKey(samePicture));
  // A new buffer whose last byte differs (4 instead of 3) must give a different key.
  samePicture.imageElements[0].image_data = linewright::engine::makeBytes({1, 2, 4});
  EXPECT_NE(previewKey(pictured), previewKey(samePicture));
}

// loading() is already true right after open returns. Once the answer arrives, the loaded key
// equals the opened payload's key, and exactly one generate_pdf call was made.
TEST_F(PreviewTest, OpeningGeneratesAndTwoQuickEditsRegenerateOnce) {
  preview.open(withText("first"));
  EXPECT_TRUE(preview.loading());
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  EXPECT_FALSE(preview.pdf().isEmpty());
  EXPECT_EQ(preview.loadedKey(), previewKey(withText("first")));
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 1u);

  // Two edits 100 ms apart, inside the 400 ms quiet time: one regeneration, of the later document.
  QElapsedTimer clock;
  clock.start();
  preview.setDocument(withText("second"));
  QTest::qWait(100);
  preview.setDocument(withText("third"));
  ASSERT_TRUE(waitFor([&] { return engine.callsOf("generate_pdf").size() == 2; }));
  // Worked numbers: the last edit came 100 ms after the clock started and the quiet time is 400
  // ms, so the call may come no earlier than 500 ms. Allowing 20 ms of timer slack gives the 480
  // used here.
  EXPECT_GE(clock.elapsed(), 100 + 400 - 20) << "not before the quiet time after the last edit";
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  // Waiting 600 ms, longer than the 400 ms quiet time, shows that no second regeneration was
  // queued for the "second" document.
  QTest::qWait(600);
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 2u) << "two edits within the quiet time regenerate once";
  EXPECT_EQ(preview.loadedKey(), previewKey(withText("third")));

  // The same document again asks nothing; Refresh regenerates at once.
  preview.setDocument(withText("third"));
  // A payload whose key is already loaded schedules nothing, even after a full quiet time.
  // refresh() reaches the engine before it returns, since the count is already 3 on the next line.
  QTest::qWait(600);
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 2u);
  preview.refresh();
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 3u);
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
}

TEST_F(PreviewTest, AnOvertakenRequestNeverReplacesTheNewerOne) {
  // With hold set, both requests stay in flight together, so the test chooses the order in which
  // they are answered.
  engine.hold = true;
  preview.open(withText("old"));
  preview.refresh();  // a newer request while the first one still runs
  ASSERT_EQ(engine.callsOf("generate_pdf").size(), 2u);
  // release(1) answers the newer request first. The controller shows its PDF and stops loading,
  // even though request 0 is still open.
  engine.release(1);
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  const QByteArray newer = preview.pdf();
  const int revision = preview.pdfRevision();
  ASSERT_FALSE(newer.isEmpty());
  // The older one answers late with a failure: neither the PDF nor the error changes.
  ScriptedEngine::answer(engine.calls[0], linewright::fail("late failure"));
  QTest::qWait(50);
  EXPECT_EQ(preview.pdfRevision(), revision);
  EXPECT_EQ(preview.pdf(), newer);
  EXPECT_TRUE(preview.error().isEmpty());
  EXPECT_FALSE(preview.loading());
}

TEST_F(PreviewTest, FailuresShowTheEngineTextWithTheDurationAndOnlyRefreshRetries) {
  // A 20 ms debounce is far shorter than the 100 ms wait below. If an edit did schedule a
  // regeneration, it would already have been counted there.
  preview.setDebounceMs(20);
  doc::TemplateDocument d = doc::initialDocument();
  // A QR code whose data is a single space makes the engine fail with its empty-data error.
  d.qrCodeElements.push_back(qrCode(" "));
  preview.open(doc::buildTemplatePayload(d));
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  // The duration has exactly two decimals and an "ms" unit, for example "(took 12.34ms)". The
  // anchors require the message to be the engine's text plus this suffix and nothing else.
  static const QRegularExpression shape(QStringLiteral("^QR code data cannot be empty \\(took \\d+\\.\\d\\dms\\)$"));
  EXPECT_TRUE(shape.match(preview.error()).hasMatch()) << preview.error().toStdString();
  EXPECT_TRUE(preview.pdf().isEmpty());
  // A failed generation leaves no loaded key, so nothing counts as shown.
  EXPECT_FALSE(preview.loadedKey());
  // After a failure an edit does not regenerate; Refresh does.
  preview.setDocument(withText("fixed"));
  QTest::qWait(100);
  // Still one call after the edit: once a generation has failed, edits do not regenerate.
  // refresh() does, and its success clears the error.
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 1u);
  preview.refresh();
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  EXPECT_TRUE(preview.error().isEmpty());
  EXPECT_FALSE(preview.pdf().isEmpty());
}

TEST_F(PreviewTest, TheWaitEndsAtTheLimitWhileTheEngineKeepsItsSlot) {
  engine.hold = true;
  // The limit here is 50 ms, yet the message below still names 30 seconds. The test therefore
  // checks the fixed wording, not a figure taken from setTimeoutMs.
  preview.setTimeoutMs(50);
  preview.open(withText("slow"));
  ASSERT_TRUE(waitFor([&] { return !preview.loading(); }));
  EXPECT_TRUE(preview.error().startsWith("PDF generation timed out after 30 seconds (took ")) << preview.error().toStdString();
  // After the timeout, the shared semaphore still counts the held call as active. The wait has
  // ended, but the engine keeps its slot until it answers.
  EXPECT_EQ(PdfGenerationSemaphore::shared().activeCount(), 1);
  engine.release(0);
  // Releasing call 0 lets the engine finish and hand back its slot. The 20 ms pause then gives the
  // late answer time to arrive, and it must not fill pdf().
  ASSERT_TRUE(waitFor([] { return PdfGenerationSemaphore::shared().activeCount() == 0; }));
  QTest::qWait(20);
  EXPECT_TRUE(preview.pdf().isEmpty()) << "an answer after the limit is not shown";
}

TEST_F(PreviewTest, ClosingDropsRunningRequests) {
  engine.hold = true;
  preview.open(withText("x"));
  // Closing while the held request runs. The later release must show no PDF and leave neither
  // loading nor a pending key set. The single call shows that close does not start another.
  preview.close();
  engine.release(0);
  QTest::qWait(50);
  EXPECT_TRUE(preview.pdf().isEmpty());
  EXPECT_FALSE(preview.loading());
  EXPECT_FALSE(preview.pendingKey());
  EXPECT_EQ(engine.callsOf("generate_pdf").size(), 1u);
}

// The Linux hint as the English catalogue words it.
constexpr const char* LINUX_HINT =
    "On Linux this uses your default PDF viewer (usually via xdg-open). If nothing opens, install xdg-utils + a PDF "
    "viewer (e.g., Evince/Okular) and set a default app for PDFs.";

// ---- The print action ---------------------------------------------------------------------------

TEST(PrintAction, StepsInOrderWithTheirTexts) {
  englishI18n();  // the status texts come from the catalogue
  const QString hint = QString::fromLatin1(LINUX_HINT);
  auto ok = [] { return Status(); };
  // failing(why) builds a step that returns a failed Status with that reason, so each case chooses
  // where the chain of steps stops.
  auto failing = [](const char* why) { return [why] { return Status(linewright::fail(why)); }; };
  struct Case {
    const char* name;
    // The steps in the order the action tries them: the system viewer, two inline print steps,
    // then the popup. nullptr stands for a step the case never reaches.
    PrintSteps steps;
    // Decides whether the Linux hint follows the viewer's failure reason, as the expected texts
    // with and without the hint show.
    bool linux;
    QStringList statuses;
    QString error;
  };
  // The second step's reason ("view") appears in no expected text. The third step's reason
  // ("window") is reported only once the popup is tried. The error is set only when the popup is
  // blocked or fails, and it then names the viewer's reason, with the hint on Linux.
  const Case cases[] = {
      {"viewer opens", {ok, nullptr, nullptr, nullptr}, true,
       {"Opening system PDF viewer…",
        "Opened in system PDF viewer. Use Cmd/Ctrl+P in the viewer to open the OS print dialog."}, {}},
      {"inline print on Linux", {failing("no viewer"), ok, nullptr, nullptr}, true,
       {"Opening system PDF viewer…", "System viewer failed (no viewer). " + hint + "; trying inline print…",
        "System viewer failed (no viewer). " + hint +
            "; sent inline print command (fallback). If no dialog appears, please fix the system viewer method."},
       {}},
      {"the window's own print", {failing("no viewer"), failing("view"), ok, nullptr}, false,
       {"Opening system PDF viewer…", "System viewer failed (no viewer); trying inline print…",
        "System viewer failed (no viewer); sent inline print command (fallback). If no dialog appears, please fix "
        "the system viewer method."},
       {}},
      {"popup", {failing("no viewer"), failing("view"), failing("window"), [] { return PopupResult{}; }}, false,
       {"Opening system PDF viewer…", "System viewer failed (no viewer); trying inline print…",
        "Inline print failed: window", "Opened PDF window and triggered print (popup fallback)"},
       {}},
      {"popup blocked", {failing("no viewer"), failing("view"), failing("window"),
                         [] { return PopupResult{PopupOutcome::Blocked, {}}; }},
       true,
       {"Opening system PDF viewer…", "System viewer failed (no viewer). " + hint + "; trying inline print…",
        "Inline print failed: window", "Popup blocked; no print dialog shown: Popup window could not be opened"},
       "Unable to open print dialog: no viewer. " + hint},
      {"popup fails", {failing("no viewer"), failing("view"), failing("window"),
                       [] { return PopupResult{PopupOutcome::Failed, QStringLiteral("no display")}; }},
       false,
       {"Opening system PDF viewer…", "System viewer failed (no viewer); trying inline print…",
        "Inline print failed: window", "Print failed; please retry: no display"},
       "Unable to open print dialog: no viewer"},
  };
  for (const Case& c : cases) {
    QStringList statuses;
    QString error;
    // The report takes a status callback, an error callback, and a formatter for the error text.
    // Collecting every status records the whole sequence, not just the last one.
    PrintReport report{[&](const QString& s) { statuses << s; }, [&](const QString& e) { error = e; },
                       [](const QString& m) { return QStringLiteral("Unable to open print dialog: ") + m; }};
    runPrintAction(c.steps, report, c.linux);
    EXPECT_EQ(statuses, c.statuses) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// The manager is given a 300 ms deletion delay and a clock returning `now`, so the file names and
// the deletion timing are under the test's control.
TEST(PrintFiles, TwoPrintsDeleteTheFirstFileWhenTheSecondStarts) {
  app();
  FakeServices services;
  qint64 now = 1700000000000;
  {
    // The manager lives only inside this block. Its destruction at the closing brace is what the
    // final check of services->files depends on.
    PrintFileManager files(300, [&] { return now; });
    ASSERT_TRUE(files.openInSystemViewer("%PDF-first").ok());
    // The file name carries the clock value in milliseconds, inside the fake cache folder.
    const QString first = QStringLiteral("/fake/cache/print-preview-1700000000000.pdf");
    EXPECT_EQ(services->files.count(first), 1u);
    EXPECT_EQ(services->opened, std::vector<QString>{first});
    // The pending deletion is just under the 300 ms delay, hence more than 200.
    EXPECT_GT(files.pendingDeletionMs(), 200);

    now += 60000;  // the second print within the 120 s
    ASSERT_TRUE(files.openInSystemViewer("%PDF-second").ok());
    // 1700000000000 + 60000 = 1700000060000 names the second file.
    const QString second = QStringLiteral("/fake/cache/print-preview-1700000060000.pdf");
    EXPECT_EQ(services->files.count(first), 0u) << "the first file goes when the second print starts";
    EXPECT_EQ(services->files.count(second), 1u);
    EXPECT_EQ(files.files(), QStringList{second});
    // The second is deleted after the (shortened) delay measured from its own opening.
    ASSERT_TRUE(waitFor([&] { return services->files.count(second) == 0; }, 2000));
    EXPECT_TRUE(files.files().isEmpty());

    // A failing viewer still leaves the file to the scheduled deletion; a failing write leaves none.
    services->writeFailure = "Read-only file system";
    // With writes failing, the error text is the service's own and no file is tracked.
    EXPECT_EQ(files.openInSystemViewer("%PDF-x").error(), "Read-only file system");
    EXPECT_TRUE(files.files().isEmpty());
    services->writeFailure.reset();
    // Adding 1 ms gives the third file a name different from the second's.
    now += 1;
    ASSERT_TRUE(files.openInSystemViewer("%PDF-third").ok());
    files.scheduleCleanupOfAll();  // the window's contents are gone
    // The deletion is still pending when the block ends.
    EXPECT_GT(files.pendingDeletionMs(), 0);
  }
  // The program ends before the delay: nothing is left behind.
  EXPECT_TRUE(services->files.empty());
}
