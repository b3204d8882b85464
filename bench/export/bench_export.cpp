// The window's way out to PDF on the benchmarks' letterhead page (4 QR codes, 6 texts in 3 custom
// families, 2 photos of 3000 x 2000, a watermark), opened as a template file:
//   BM_WindowExport        press of Export PDF (save dialog answered at once) to the file written
//   BM_CliRenderInProcess  the command-line tool's render of the same template file to a PDF file,
//                          run in this process (same engine, warm caches, file to file)
//   BM_PreviewEditShown    an edit to the new PDF loaded and painted in the print preview, the
//                          400 ms quiet time left out
// Every benchmark reports wall time per run; run.sh compares medians and prints the ratios.
// `bench_export --cli-template DIR` writes the template file into DIR for the whole-process peer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "bench/pdf_images/letterhead_page.h"
#include "cli/cli_document.h"
#include "document/payload_conversion.h"
#include "document/template_file.h"
#include "ui/document_flows/document_flows.h"
#include "ui/export/preview_controller.h"
#include "ui/document_flows/widgets/flows_view.h"
#include "ui/header/document_controls.h"
#include "ui/export/widgets/print_preview_dialog.h"
#include "ui/i18n/i18n.h"
#include "ui/platform/widgets/desktop_platform_services.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

using namespace linewright;
using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "bench_export";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// The engine's letterhead payload as the document the window holds.
doc::TemplateDocument letterheadDocument() {
  static const auto inputs = bench::makeInputs();
  return doc::documentFromBackend(bench::letterheadPage(inputs));
}

bool writeTemplate(const QString& path) {
  const std::string text = doc::templateFileText(doc::serializeTemplate(letterheadDocument()));
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text.data(), qsizetype(text.size())) == qsizetype(text.size());
}

// The desktop services with the save dialog answered at once; files are written for real.
class AnsweredDialogs : public DesktopPlatformServices {
 public:
  std::optional<QString> saveFileDialog(const QString&, const FileFilter&, const QString&) override { return target; }
  QString target;
};

// The window program's objects with the letterhead opened from its template file.
struct Window {
  Window() {
    app();
    i18n.initI18n({"en"});
    setI18n(&i18n);
    services = std::make_shared<AnsweredDialogs>();
    setPlatformServices(services);
    window = std::make_unique<MainWindow>(shell, i18n, preferences);
    flows = std::make_unique<DocumentFlows>(shell, QString());
    view = window->showMainView();
    parts = installDocumentFlows(*flows, *window, *view, i18n);
    window->show();
    templatePath = dir.filePath("letterhead.json");
    services->target = dir.filePath("letterhead.pdf");
    if (!writeTemplate(templatePath)) std::abort();
    flows->openTemplateFromPath(templatePath);
    if (shell.document().imageElements.size() != 2) std::abort();
    QTest::qWait(200);
  }
  ~Window() {
    window->setCloseGuard(nullptr);
    setPlatformServices(nullptr);
    setI18n(nullptr);
  }

  QTemporaryDir dir;
  MemoryPreferenceStore store;
  I18n i18n{store};
  InterfacePreferences preferences{app(), store};
  Shell shell;
  std::shared_ptr<AnsweredDialogs> services;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<DocumentFlows> flows;
  MainView* view = nullptr;
  FlowsView parts;
  QString templatePath;
};

Window& window() {
  static Window* w = new Window;
  return *w;
}

void BM_WindowExport(benchmark::State& state) {
  Window& w = window();
  QPushButton* exportButton = w.parts.controls->exportButton();
  for (auto _ : state) {
    QFile::remove(w.services->target);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(exportButton, Qt::LeftButton);
    while (w.shell.uiState().isExporting) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!w.shell.uiState().exportSuccess || !QFile::exists(w.services->target)) {
      state.SkipWithError("the export did not write its file");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_WindowExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_CliRenderInProcess(benchmark::State& state) {
  Window& w = window();  // the same template file
  const std::string out = w.dir.filePath("cli.pdf").toStdString();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    const int code = cli::runRender({w.templatePath.toStdString(), "-o", out});
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (code != 0) {
      state.SkipWithError("render failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_CliRenderInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PreviewEditShown(benchmark::State& state) {
  Window& w = window();
  w.flows->openPreview();
  PrintPreviewDialog* dialog = w.parts.preview;
  while (!w.flows->preview().ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  double spacing = 8;
  for (auto _ : state) {
    spacing = spacing == 8 ? 8.5 : 8;
    const int revision = w.flows->preview().pdfRevision();
    QElapsedTimer clock;
    clock.start();
    w.shell.setLineSpacing(spacing);
    w.flows->preview().flushDebounce();  // the quiet time is not part of the figure
    while (w.flows->preview().pdfRevision() == revision || !w.flows->preview().ready()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    dialog->pdfView()->viewport()->repaint();  // the new page painted
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (dialog->pdfDocument()->status() != QPdfDocument::Status::Ready) {
      state.SkipWithError("the preview did not load");
      break;
    }
    state.SetIterationTime(seconds);
  }
  w.flows->closePreview();
}
BENCHMARK(BM_PreviewEditShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--cli-template") {
    app();
    return writeTemplate(QDir(QString::fromLocal8Bit(argv[2])).filePath("letterhead.json")) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
