// Resident memory of the window with the benchmarks' letterhead page open: the program's own
// window, shell and canvas, the page opened as a document, every QR preview rendered and both
// photos decoded, the window painted. Prints "rss-kb N" (VmRSS) and quits.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "bench/canvas/letterhead_document.h"
#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"

using namespace linewright::ui;

namespace {
long residentKilobytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The page's inputs are made before anything is measured and freed before the window opens it.
  linewright::document::TemplateDocument page;
  {
    const auto inputs = linewright::bench::makeInputs();
    page = linewright::bench::letterheadDocument(inputs);
  }
  MemoryPreferenceStore store;
  I18n i18n(store);
  i18n.initI18n({"en"});
  setI18n(&i18n);
  InterfacePreferences preferences(app, store);
  Shell shell;
  MainWindow window(shell, i18n, preferences);
  MainView* view = window.showMainView();
  window.show();
  shell.replaceDocument(page);
  page = {};
  QElapsedTimer clock;
  clock.start();
  while ((view->canvas()->qrPreviews().busy() || clock.elapsed() < 300) && clock.elapsed() < 60000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  view->canvas()->imagePreviews().waitForDecodes();
  window.repaint();
  QApplication::processEvents();
  std::printf("rss-kb %ld\n", residentKilobytes());
  return 0;
}
