/*
 * Sets up the editor tests' shared world: one process-wide application, a suite-wide English
 * catalogue over an in-memory preference store, and, for each test, fake platform services, a
 * fresh shell and a sink that keeps logged error lines. SetUp relies on SetUpTestSuite having
 * already created the catalogue. TearDown clears the engine invoker, the services and the sink.
 */
#include "tests/editors/editors_test_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/shell/engine_bridge.h"

namespace linewright::ui::testing {

I18n* EditorTest::i18n = nullptr;
PreferenceStore* EditorTest::store = nullptr;

// argc and argv are static because the application keeps referring to them after construction; the
// application itself is built on the first call and returned afterwards.
QApplication& app() {
  static int argc = 1;
  static char name[] = "test_editors";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

void EditorTest::SetUpTestSuite() {
  app();
  // Later suites reuse the catalogue and store that are already installed.
  if (i18n) return;
  store = new MemoryPreferenceStore;
  i18n = new I18n(*store);
  i18n->initI18n({"en"});
  setI18n(i18n);
  installLanguageLayout(app(), *i18n);
}

void EditorTest::SetUp() {
  i18n->changeLanguage("en");
  loggedErrors.clear();
  DiagnosticLogger::instance().setSink([this](bool isError, const QString& line, const DiagnosticRecord&) {
    if (isError) loggedErrors << line;
  });
  services = std::make_shared<FakePlatformServices>();
  setPlatformServices(services);
  setEngineInvokerForTesting({});
  resetEngineCallCounts();
  shell = std::make_unique<Shell>();
}

void EditorTest::TearDown() {
  // Renders still running finish before the next test replaces the engine.
  QTest::qWait(50);
  setEngineInvokerForTesting({});
  setPlatformServices(nullptr);
  DiagnosticLogger::instance().setSink({});
}

void EditorTest::offerFile(const QString& path, const QByteArray& bytes) {
  services->files[path] = bytes;
  // Answers queue up, so successive offers are taken by successive open dialogs in order.
  services->openAnswers.push_back(QStringList{path});
}

QByteArray picture(int w, int h, const char* format, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  QPainter p(&image);
  p.fillRect(QRect(w / 4, h / 4, w / 2, h / 2), QColor(250, 200, 40));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

document::Bytes shareBytes(const QByteArray& bytes) {
  return std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
}

// Pumps events and polls until done is true; returns false as soon as more than ms milliseconds
// have passed.
bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qWait(5);
  }
  return true;
}

}  // namespace linewright::ui::testing
