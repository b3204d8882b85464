// The shared generation routine and the export: slots in arrival order, token ids, the settings
// with their cap, the export's dialog, path check, time limit with engine cancellation and the
// two write-failure wordings. The PDFs the real engine writes are checked with qpdf.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "export_test_support.h"
#include "support/outside_tools.h"
#include "ui/export/pdf_generation.h"

using namespace linewright::ui;
using namespace linewright::testing;

namespace {

class GenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    englishI18n();
  }
  doc::ExportTemplate page(const std::string& qrData = "https://example.org") {
    doc::TemplateDocument d = doc::initialDocument();
    d.qrCodeElements.push_back(qrCode(qrData));
    d.textElements.push_back(textElement("Return address"));
    return doc::buildTemplatePayload(d);
  }
  // Runs an export and waits for its end; the failure, or none when the file was written.
  std::optional<doc::FlowFailure> exportAndWait(const doc::ExportTemplate& t, ExportOptions options = {}) {
    bool finished = false;
    std::optional<doc::FlowFailure> outcome;
    QObject context;
    exportPDF(t, options, &context, [&](std::optional<doc::FlowFailure> failure) {
      finished = true;
      outcome = std::move(failure);
    });
    EXPECT_TRUE(waitFor([&] { return finished; }));
    return outcome;
  }
  LogCapture log;
};

}  // namespace

TEST(GenerationSettings, PositiveIntegersWithTheCapAndItsWarning) {
  struct Case {
    const char* perGeneration;
    const char* maximum;
    int expected;
    const char* warning;
  };
  const Case cases[] = {
      {"3", "20", 3, ""},
      {"", "20", 3, ""},
      {"abc", "20", 3, ""},
      {"0", "20", 3, ""},
      {"-4", "20", 3, ""},
      {"7", "", 7, ""},
      {"25", "20", 20, "MAX_CONCURRENT_PDF_GENERATIONS value 25 exceeds maximum of 20, capping at 20"},
      {"5", "2", 2, "MAX_CONCURRENT_PDF_GENERATIONS value 5 exceeds maximum of 2, capping at 2"},
      {"5", "x", 5, ""},
  };
  for (const Case& c : cases) {
    QString warned;
    EXPECT_EQ(resolveGenerationSlots(c.perGeneration, c.maximum, [&](const QString& w) { warned = w; }), c.expected)
        << c.perGeneration << " / " << c.maximum;
    EXPECT_EQ(warned, QString::fromLatin1(c.warning));
  }
  EXPECT_EQ(maxConcurrentPdfGenerations(), 3);
}

TEST(GenerationSettings, TokenIdsAreTimeAndRandomVersion4Uuids) {
  static const QRegularExpression shape(
      QStringLiteral("^pdf-(\\d+)-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString id = makeCancellationTokenId();
    const auto match = shape.match(id);
    ASSERT_TRUE(match.hasMatch()) << id.toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200);
}

TEST(GenerationSemaphore, ReleaseBelowZeroStaysAtZeroAndWakesNobody) {
  PdfGenerationSemaphore s(1);
  std::vector<int> order;
  s.acquire([&] { order.push_back(1); });
  s.acquire([&] { order.push_back(2); });
  EXPECT_EQ(s.activeCount(), 1);
  EXPECT_EQ(s.queueLength(), 1);
  s.release();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.activeCount(), 1);
  s.release();
  s.release();  // one more than was taken
  EXPECT_EQ(s.activeCount(), 0);
  s.acquire([&] { order.push_back(3); });
  EXPECT_EQ(s.activeCount(), 1);
}

// Four generations (exports and previews together) started at once: three go to the engine, the
// fourth starts only when one of them is answered, and waiting ones start in arrival order.
TEST_F(GenerationTest, FourGenerationsRunThreeAtATimeInArrivalOrder) {
  ScriptedEngine engine;
  engine.hold = true;
  std::vector<int> answered;
  QObject context;
  for (int i = 0; i < 5; ++i) {
    generatePDF(page("code " + std::to_string(i)), std::nullopt, &context,
                [&answered, i](linewright::Result<QByteArray> r) {
                  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
                  answered.push_back(i);
                });
  }
  ASSERT_EQ(engine.callsOf("generate_pdf").size(), 3u);
  EXPECT_EQ(PdfGenerationSemaphore::shared().activeCount(), 3);
  EXPECT_EQ(PdfGenerationSemaphore::shared().queueLength(), 2);
  auto dataOf = [&](std::size_t i) {
    return engine.callsOf("generate_pdf")[i]->args["template"]["qr_codes"][0]["options"]["data"].get<std::string>();
  };
  EXPECT_EQ(dataOf(0), "code 0");
  EXPECT_EQ(dataOf(2), "code 2");

  engine.release(1);  // the second one ends first
  ASSERT_TRUE(waitFor([&] { return engine.callsOf("generate_pdf").size() == 4; }));
  EXPECT_EQ(dataOf(3), "code 3") << "the first waiter starts first";
  EXPECT_EQ(answered, std::vector<int>{1});
  engine.release(0);
  ASSERT_TRUE(waitFor([&] { return engine.callsOf("generate_pdf").size() == 5; }));
  EXPECT_EQ(dataOf(4), "code 4");
  for (std::size_t i : {2u, 3u, 4u}) engine.release(i);
  ASSERT_TRUE(waitFor([&] { return answered.size() == 5; }));
  EXPECT_EQ(PdfGenerationSemaphore::shared().activeCount(), 0);
  EXPECT_EQ(PdfGenerationSemaphore::shared().queueLength(), 0);
  // Without a token the engine gets null.
  EXPECT_TRUE(engine.callsOf("generate_pdf")[0]->args["cancellationTokenId"].is_null());
}

TEST_F(GenerationTest, FontWarningsGoToTheLogAndGenerationGoesOn) {
  ScriptedEngine engine;
  doc::TemplateDocument d = doc::initialDocument();
  d.textElements.push_back(textElement("Здравствуйте"));
  bool done = false;
  QObject context;
  generatePDF(doc::buildTemplatePayload(d), std::nullopt, &context, [&](linewright::Result<QByteArray> r) {
    EXPECT_TRUE(r.ok());
    done = true;
  });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_TRUE(log.contains(QStringLiteral("[Warning Logger] [PDF Generation] "))) << log.lines.join("\n").toStdString();
}

TEST_F(GenerationTest, ExportWritesThePdfChosenInTheDialog) {
  ScriptedEngine engine;
  FakeServices services;
  services->saveAnswers.push_back(QStringLiteral("/home/user/letter.pdf"));
  EXPECT_FALSE(exportAndWait(page()));
  EXPECT_EQ(services->lastProposedName, "template.pdf");
  ASSERT_TRUE(services->files.count("/home/user/letter.pdf"));
  const QByteArray pdf = services->files["/home/user/letter.pdf"];
  EXPECT_EQ(qpdfProblems(std::vector<std::uint8_t>(pdf.begin(), pdf.end())), "");
  // The export's generation is registered under its own token.
  const auto calls = engine.callsOf("generate_pdf");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0]->args["cancellationTokenId"].get<std::string>().starts_with("pdf-"));
}

TEST_F(GenerationTest, ExportFailuresAndTheirMessages) {
  ScriptedEngine engine;
  FakeServices services;
  // Closed dialog: a cancellation, nothing generated.
  const auto cancelled = exportAndWait(page());
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(cancelled->cancelled);
  EXPECT_EQ(cancelled->text(), "PDF export was cancelled by user");
  // A refused path fails before any generation.
  services->saveAnswers.push_back(QStringLiteral("/tmp/../etc/x.pdf"));
  const auto refused = exportAndWait(page());
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text(),
            "Failed to export PDF: Directory traversal detected. Path contains invalid characters.");
  EXPECT_TRUE(engine.callsOf("generate_pdf").empty());
  // The engine's own refusal, wrapped once.
  services->saveAnswers.push_back(QStringLiteral("/home/user/empty.pdf"));
  const auto empty = exportAndWait(page("   "));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), "Failed to export PDF: QR code data cannot be empty");
  EXPECT_FALSE(services->files.count("/home/user/empty.pdf"));

  // Write failures: the file-system wording when the reason says it was refused, else the plain one.
  struct Case {
    const char* reason;
    const char* message;
  };
  const Case cases[] = {
      {"Permission denied",
       "Failed to export PDF: Failed to save PDF to the selected location. This is usually caused by the app's "
       "file-system scope restrictions. Try saving to Documents, Desktop, or Downloads, then retry. (Permission "
       "denied)"},
      {"path not allowed on this scope",
       "Failed to export PDF: Failed to save PDF to the selected location. This is usually caused by the app's "
       "file-system scope restrictions. Try saving to Documents, Desktop, or Downloads, then retry. (path not "
       "allowed on this scope)"},
      {"No space left on device",
       "Failed to export PDF: Failed to save PDF to /home/user/out.pdf: No space left on device. Choose another "
       "folder or file name and try again."},
  };
  for (const Case& c : cases) {
    services->writeFailure = c.reason;
    services->saveAnswers.push_back(QStringLiteral("/home/user/out.pdf"));
    const auto failed = exportAndWait(page());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), c.message);
    // Wrapped once; the write's message carries the system's reason.
    EXPECT_EQ(failed->operation, "export PDF");
    EXPECT_NE(failed->message.find(c.reason), std::string::npos);
  }
}

// A generation longer than the limit: the export fails with the timeout message, and the engine is
// asked to cancel the very token the generation was started with; the late answer changes nothing.
TEST_F(GenerationTest, ExportTimesOutAndCancelsTheSameToken) {
  ScriptedEngine engine;
  engine.hold = true;
  FakeServices services;
  services->saveAnswers.push_back(QStringLiteral("/home/user/slow.pdf"));
  const auto timedOut = exportAndWait(page(), ExportOptions{50, {}});
  ASSERT_TRUE(timedOut);
  EXPECT_EQ(timedOut->text(),
            "Failed to export PDF: PDF generation timed out after 50ms. The operation has been cancelled.");
  const auto generations = engine.callsOf("generate_pdf");
  ASSERT_EQ(generations.size(), 1u);
  const std::string token = generations[0]->args["cancellationTokenId"].get<std::string>();
  const auto cancels = engine.callsOf("cancel_pdf_generation");
  ASSERT_FALSE(cancels.empty());
  for (const auto* c : cancels) EXPECT_EQ(c->args["cancellationTokenId"], token);
  // The slot stays taken until the engine answers.
  EXPECT_EQ(PdfGenerationSemaphore::shared().activeCount(), 1);
  engine.release(0);
  ASSERT_TRUE(waitFor([] { return PdfGenerationSemaphore::shared().activeCount() == 0; }));
  QTest::qWait(20);
  EXPECT_FALSE(services->files.count("/home/user/slow.pdf"));

  // A custom controller receives the limit and the token, and is disposed once the bytes are there.
  int givenLimit = 0;
  QString givenToken;
  auto disposed = std::make_shared<int>(0);
  struct Never : TimeoutController {
    explicit Never(std::shared_ptr<int> d) : count(std::move(d)) {}
    void start(std::function<void(const QString&)>) override {}
    void dispose() override { ++*count; }
    std::shared_ptr<int> count;
  };
  engine.hold = false;
  services->saveAnswers.push_back(QStringLiteral("/home/user/fast.pdf"));
  EXPECT_FALSE(exportAndWait(page(), ExportOptions{std::nullopt,
                                                [&](int limit, const QString& t) -> std::unique_ptr<TimeoutController> {
                                                  givenLimit = limit;
                                                  givenToken = t;
                                                  return std::make_unique<Never>(disposed);
                                                }}));
  EXPECT_EQ(givenLimit, 60000);
  EXPECT_EQ(engine.callsOf("generate_pdf").back()->args["cancellationTokenId"], givenToken.toStdString());
  EXPECT_GE(*disposed, 1);
}
