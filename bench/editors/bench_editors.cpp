// The editors under load, in the real main view:
//  - a keystroke in the QR data field to the new preview shown, for a 500-pixel code with a logo
//    and a gradient: the time from the end of the 300 ms debounce to the preview on screen, and
//    the longest stall of the interface thread from the keystroke until then (a 1 ms heartbeat),
//    beside the longest stall of the same heartbeat with nothing to do over the same span;
//  - opening the font list with all 57 entries drawn, each in its own face.
// Both report the median of their repetitions.

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "ui/canvas/screen_fonts.h"
#include "ui/editors/scan_verdict.h"
#include "ui/editors/widgets/font_list.h"
#include "ui/shell/engine_bridge.h"
#include "ui/editors/widgets/install_editors.h"
#include "ui/editors/widgets/qr_code_editor.h"
#include "ui/editors/widgets/qr_preview_panel.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"
#include "ui/preferences/widgets/interface_preferences.h"
#include "ui/shell/shell.h"
#include "ui/shell/widgets/main_view.h"
#include "ui/shell/widgets/main_window.h"
#include "ui/sidebars/widgets/sidebars.h"
#include "tests/support/find_child.h"

using namespace linewright::ui;
namespace doc = linewright::document;
using linewright::testing::child;

namespace {

// With LINEWRIGHT_BENCH_EVENTS set, the slowest events on the interface thread are listed at the
// end (receiver class and name, event type), to find what holds the thread up.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!m_timing) return QApplication::notify(receiver, event);
    QElapsedTimer t;
    t.start();
    const int type = int(event->type());
    const bool handled = QApplication::notify(receiver, event);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (ms > 2) {
      m_slow.push_back({ms, QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(receiver->metaObject()->className()),
                                                        receiver->objectName(), QString::number(type))});
    }
    return handled;
  }
  void report() {
    std::sort(m_slow.begin(), m_slow.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < std::min<std::size_t>(m_slow.size(), 40); ++i) {
      std::fprintf(stderr, "%8.2f ms  %s\n", m_slow[i].first, qPrintable(m_slow[i].second));
    }
  }
  bool m_wanted = qEnvironmentVariableIsSet("LINEWRIGHT_BENCH_EVENTS");
  bool m_timing = false;
  std::vector<std::pair<double, QString>> m_slow;
};

TimedApplication& app() {
  static int argc = 1;
  static char name[] = "bench_editors";
  static char* argv[] = {name, nullptr};
  static TimedApplication* instance = new TimedApplication(argc, argv);
  return *instance;
}

doc::Bytes logo() {
  QImage image(600, 600, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(124, 58, 237));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(20, 20, 560, 560));
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::make_shared<const std::vector<std::uint8_t>>(png.begin(), png.end());
}

// Measures the longest gap between ticks of a 1 ms timer on the interface thread.
class Heartbeat {
 public:
  Heartbeat() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
  }
  void start() {
    m_clock.start();
    m_last = 0;
    m_longest = 0;
    m_timer.start();
  }
  double stopMs() {
    m_timer.stop();
    const qint64 now = m_clock.nsecsElapsed();
    return double(std::max(m_longest, now - m_last)) / 1e6;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0, m_longest = 0;
};

struct Window {
  MemoryPreferenceStore store;
  I18n i18n{store};
  std::unique_ptr<InterfacePreferences> preferences;
  Shell shell;
  std::unique_ptr<MainWindow> window;
  MainView* view = nullptr;
  Window() {
    i18n.initI18n({"en"});
    setI18n(&i18n);
    preferences = std::make_unique<InterfacePreferences>(app(), store);
    window = std::make_unique<MainWindow>(shell, i18n, *preferences);
    view = window->showMainView();
    installEditors(*view, shell, i18n);
    window->resize(1400, 900);
    window->show();
  }
  ~Window() { setI18n(nullptr); }
};

void BM_QrKeystrokeToPreview(benchmark::State& state) {
  app();
  Window w;
  doc::TemplateDocument page = doc::initialDocument();
  doc::QRCodeElement code;
  code.id = "qr-bench";
  code.options.data = "https://example.org/letters/";
  code.options.size = 500;
  code.options.error_correction = doc::QrLevel::H;
  code.options.foreground_gradient = doc::GradientOptions{{76, 29, 149}, {0, 102, 204}, doc::GradientDirection::Diagonal};
  code.options.logo_data = logo();
  code.options.logo_size_ratio = 0.2;
  code.position = {20, 20};
  page.qrCodeElements.push_back(code);
  w.shell.replaceDocument(page);
  w.shell.selectQR(0);
  QApplication::processEvents();
  auto* editor = qobject_cast<QRCodeEditor*>(w.view->properties()->editor(ElementKind::Qr));
  child<QToolButton>(editor, "qrPreviewToggle")->setChecked(true);
  QLineEdit* field = child<QLineEdit>(editor, "qrData");
  QApplication::setActiveWindow(w.window.get());
  field->setFocus();
  field->end(false);

  QElapsedTimer clock;
  qint64 started = 0, shown = 0;
  bool done = false;
  QObject::connect(editor, &QRCodeEditor::renderStarted, [&](int) { started = clock.nsecsElapsed(); });
  QObject::connect(editor, &QRCodeEditor::renderFinished, [&](int serial, bool wasShown) {
    if (wasShown && serial == child<QrPreviewPanel>(editor, "qrPreviewPanel")->rendersStarted()) {
      shown = clock.nsecsElapsed();
      done = true;
    }
  });
  // Settle the first render (and the canvas's) before measuring.
  QTest::qWait(1500);
  // Parts of the span, for finding where time goes: the keystroke's own handling and a bare render.
  {
    std::vector<double> renders;
    for (int i = 0; i < 9; ++i) {
      QElapsedTimer t;
      t.start();
      generateQRCode(editor->workingOptions()).waitForFinished();
      renders.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(renders.begin(), renders.end());
    state.counters["bare_render_ms"] = renders[renders.size() / 2];
    // The scan verdict of the same code on its own (when this build has one), for the note.
    if (scanVerdictAvailable()) {
      doc::QRCodeOptions judged = w.shell.document().qrCodeElements.front().options;
      judged.data += "-verdict";  // not one judged before
      QElapsedTimer t;
      t.start();
      computeScanVerdict(judged).waitForFinished();
      state.counters["verdict_ms"] = double(t.nsecsElapsed()) / 1e6;
    }
  }
  std::vector<double> keystrokes;
  Heartbeat heartbeat;
  double longestStall = 0;
  // The floor: the same heartbeat over the same span with nothing to do. On a virtual machine
  // the idle event loop alone misses its timer by several ms now and then.
  {
    QElapsedTimer idle;
    idle.start();
    heartbeat.start();
    while (idle.elapsed() < 340) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    state.counters["idle_stall_ms"] = heartbeat.stopMs();
  }
  char next = 'a';
  for (auto _ : state) {
    done = false;
    app().m_timing = app().m_wanted;
    clock.start();
    heartbeat.start();
    const qint64 before = clock.nsecsElapsed();
    QTest::keyClick(field, next);
    keystrokes.push_back(double(clock.nsecsElapsed() - before) / 1e6);
    next = next == 'z' ? 'a' : char(next + 1);
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double stall = heartbeat.stopMs();
    app().m_timing = false;
    longestStall = std::max(longestStall, stall);
    state.SetIterationTime(double(shown - started) / 1e9);
    // Let the canvas's own preview of the same change finish before the next keystroke.
    QTest::qWait(200);
  }
  state.counters["longest_stall_ms"] = longestStall;
  app().report();
  std::sort(keystrokes.begin(), keystrokes.end());
  state.counters["keystroke_ms"] = keystrokes.empty() ? 0 : keystrokes[keystrokes.size() / 2];
}
BENCHMARK(BM_QrKeystrokeToPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(25)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

void BM_FontListOpen(benchmark::State& state) {
  app();
  QElapsedTimer cold;
  cold.start();
  loadAllCustomFamilies();
  state.counters["family_load_ms"] = double(cold.nsecsElapsed()) / 1e6;
  QWidget host;
  host.resize(300, 200);
  host.show();
  for (auto _ : state) {
    FontList list(&host);
    list.show();
    QElapsedTimer clock;
    clock.start();
    list.showPopup();
    QAbstractItemView* view = list.view();
    // Every row drawn, not only those the popup has room for.
    QImage all(view->viewport()->width(), view->sizeHintForRow(0) * list.count() + 8, QImage::Format_ARGB32_Premultiplied);
    all.fill(Qt::white);
    {
      QPainter painter(&all);
      for (int row = 0; row < list.count(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = QRect(0, row * view->sizeHintForRow(0), all.width(), view->sizeHintForRow(0));
        option.font = index.data(Qt::FontRole).value<QFont>();
        option.features |= QStyleOptionViewItem::HasDisplay;
        view->itemDelegateForIndex(index)->paint(&painter, option, index);
      }
    }
    view->viewport()->repaint();
    QApplication::processEvents();
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    list.hidePopup();
  }
}
BENCHMARK(BM_FontListOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(25)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
