// The page canvas under load: one full repaint at zoom 4 with 20 elements (8 QR codes with their
// previews cached, 8 texts in custom families, 2 photos of 3000 x 2000, a watermark), and a
// simulated 2-second drag of one QR code with mouse events at 1 kHz.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <algorithm>
#include <memory>

#include "bench/pdf_images/letterhead_page.h"
#include "ui/canvas/image_previews.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"
#include "ui/shell/engine_bridge.h"
#include "ui/shell/shell.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

// Created on the first call and kept for the whole process, so every fixture shares one
// QApplication that exists before any widget.
QApplication& app() {
  static int argc = 1;
  static char name[] = "bench_canvas";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = new QApplication(argc, argv);
  return *instance;
}

// Copies the bytes into a shared const vector, the form the document's image and logo fields take.
doc::Bytes share(const std::vector<std::uint8_t>& bytes) { return std::make_shared<const std::vector<std::uint8_t>>(bytes); }

doc::TemplateDocument busyPage() {
  // The logo and photo inputs are built once and reused by every fixture.
  static const auto inputs = linewright::bench::makeInputs();
  doc::TemplateDocument page = doc::initialDocument();
  using doc::ModuleShape;
  const ModuleShape shapes[] = {ModuleShape::Square, ModuleShape::Rounded, ModuleShape::Dots,   ModuleShape::Diamond,
                                ModuleShape::Circle, ModuleShape::Square,  ModuleShape::Rounded, ModuleShape::Dots};
  // Two rows of four codes: x is 5, 45, 85 or 125, and y is 150 for codes 0–3 and 200 for codes
  // 4–7. Sizes run from 120 to 190. Odd codes use level H, codes 0, 3 and 6 get the gradient, and
  // only code 1 has the logo.
  for (int i = 0; i < 8; ++i) {
    doc::QRCodeElement q;
    q.id = "qr-" + std::to_string(i);
    q.options.data = "https://example.org/letters/" + std::to_string(i);
    q.options.size = 120 + 10 * i;
    q.options.shape = shapes[i];
    q.options.error_correction = i % 2 ? doc::QrLevel::H : doc::QrLevel::M;
    if (i % 3 == 0) q.options.foreground_gradient = doc::GradientOptions{{76, 29, 149}, {37, 99, 235}, doc::GradientDirection::Diagonal};
    if (i == 1) q.options.logo_data = share(inputs.logoPng);
    q.position = {double(5 + (i % 4) * 40), double(150 + (i / 4) * 50)};
    page.qrCodeElements.push_back(q);
  }
  const char* families[] = {"Lora", "Raleway", "Merriweather", "Playfair Display"};
  // Texts are stacked 14 apart from y 20 to 118, with sizes 12 to 26, cycling through the four
  // families.
  for (int i = 0; i < 8; ++i) {
    doc::TextElement t;
    t.id = "text-" + std::to_string(i);
    t.text = "Handwritten letters, line " + std::to_string(i + 1);
    t.font = families[i % 4];
    t.font_size = 12 + 2 * i;
    t.position = {6, double(20 + 14 * i)};
    page.textElements.push_back(t);
  }
  for (int i = 0; i < 2; ++i) {
    doc::ImageElement img;
    img.id = "photo-" + std::to_string(i);
    img.image_data = share(i == 0 ? inputs.photo1 : inputs.photo2);
    img.width = 75;
    img.height = 50;
    img.position = {double(5 + 85 * i), 5};
    page.imageElements.push_back(img);
  }
  page.watermark = doc::Watermark{"CONFIDENTIAL", 72, {128, 128, 128}, 0.3, 45};
  return page;
}

struct Fixture {
  MemoryPreferenceStore store;
  I18n i18n{store};
  Shell shell;
  std::unique_ptr<PageCanvas> canvas;
  // `ruling`: the page's ruling; `spacing`: mm between its rows (0: the busy page's own).
  explicit Fixture(const doc::Ruling& ruling = {}, double spacing = 0) {
    // Makes sure the QApplication exists before the I18n global is set and the canvas widget is
    // built.
    app();
    i18n.initI18n({"en"});
    setI18n(&i18n);
    doc::TemplateDocument page = busyPage();
    page.settings.ruling = ruling;
    // Only a positive spacing replaces the page's own; the line start and end offsets are then
    // zeroed as well.
    if (spacing > 0) {
      page.settings.lineSpacing = spacing;
      page.settings.lineStartOffset = 0.0;
      page.settings.lineEndOffset = 0.0;
    }
    shell.replaceDocument(page);
    shell.clearSelection();
    shell.dispatch(UiAction::setCanvasZoom(4));
    canvas = std::make_unique<PageCanvas>(shell);
    canvas->resize(canvas->sizeHint());
    QElapsedTimer wait;
    wait.start();
    // Pumps events for at least 200 ms and until the QR preview cache is idle, giving up after 60
    // s, so previews are normally done before timing starts.
    while ((canvas->qrPreviews().busy() || wait.elapsed() < 200) && wait.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Photo decodes are awaited too, then one throwaway render does the first-time work outside
    // the timed loop.
    canvas->imagePreviews().waitForDecodes();
    QImage warm(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    canvas->render(&warm);  // loads the families, scales the photos once
  }
  // Clears the global I18n pointer, which would otherwise point at this fixture's destroyed
  // member.
  ~Fixture() { setI18n(nullptr); }
};

void BM_CanvasRepaintZoom4(benchmark::State& state) {
  Fixture f;
  QImage target(f.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  // Each iteration renders the whole canvas into an offscreen image of the canvas's size;
  // DoNotOptimize keeps the result observed.
  for (auto _ : state) {
    f.canvas->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  // Counts QR, text and image elements only: 8 + 8 + 2 = 18 for the busy page, with the watermark
  // not included.
  state.counters["elements"] = double(f.shell.document().qrCodeElements.size() + f.shell.document().textElements.size() +
                                      f.shell.document().imageElements.size());
  state.counters["previews"] = double(f.canvas->qrPreviews().cachedCount());
}
BENCHMARK(BM_CanvasRepaintZoom4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same page over a 5 mm dot grid or squared grid (about 1 800 dots or 90 lines at zoom 4).
void BM_CanvasRepaintZoom4Grid5mm(benchmark::State& state) {
  doc::Ruling ruling;
  // Argument 0 selects the dot grid and 1 the squared grid, both at 5 mm spacing.
  ruling.kind = state.range(0) == 0 ? doc::RulingKind::DotGrid : doc::RulingKind::SquaredGrid;
  ruling.color = {120, 120, 120};
  Fixture f(ruling, 5);
  QImage target(f.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    f.canvas->render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetLabel(state.range(0) == 0 ? "dot grid" : "squared grid");
}
BENCHMARK(BM_CanvasRepaintZoom4Grid5mm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2000 mouse events over 2 s of simulated time, a display frame every 16.67 ms: each frame handles
// the events since the last one, applies the latest position and repaints the canvas.
void BM_DragTwoSeconds(benchmark::State& state) {
  Fixture f;
  QImage target(f.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  double worst = 0, updates = 0, frames = 0, calls = 0;
  for (auto _ : state) {
    // Each iteration starts the same way: QR 0 is selected and put back at (20, 60), engine call
    // counts are reset, and a fresh spy watches documentChanged.
    f.shell.selectQR(0);
    f.shell.handleUpdateQRPosition(0, 20, 60);
    resetEngineCallCounts();
    QSignalSpy changed(&f.shell, &Shell::documentChanged);
    // The press lands on the code's centre, so the moves that follow drag it.
    const QPoint start = f.canvas->elementRect(ElementKind::Qr, 0).center().toPoint();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), f.canvas->mapToGlobal(QPointF(start)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.canvas.get(), &press);
    int frameCount = 0;
    double worstFrame = 0;
    int nextFrameAtMs = 17;
    QElapsedTimer frame;
    frame.start();
    // One move per simulated millisecond, each 0.2 px right and 0.1 px down, for 400 by 200 px in
    // total.
    for (int ms = 1; ms <= 2000; ++ms) {
      const QPointF at(start.x() + ms * 0.2, start.y() + ms * 0.1);
      QMouseEvent move(QEvent::MouseMove, at, f.canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(f.canvas.get(), &move);
      // Frames fall at 17, 33, 50 and so on, following int((n + 1) × 1000 / 60). The last one
      // lands at 2000, so a run gives 120 frames.
      if (ms >= nextFrameAtMs) {
        f.canvas->frameTick();
        QApplication::processEvents();
        f.canvas->render(&target);
        // The timer runs from the previous frame, so a frame's time also includes the move events
        // handled since then.
        worstFrame = std::max(worstFrame, frame.nsecsElapsed() / 1e6);
        frame.restart();
        ++frameCount;
        nextFrameAtMs = int((frameCount + 1) * 1000.0 / 60.0);
      }
    }
    // Let go where the pointer last was (the element ends where the button is released).
    const QPointF end(start.x() + 2000 * 0.2, start.y() + 2000 * 0.1);
    QMouseEvent release(QEvent::MouseButtonRelease, end, f.canvas->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(f.canvas.get(), &release);
    QApplication::processEvents();
    // worst keeps the maximum over all iterations; the other counters hold the last iteration's
    // values.
    worst = std::max(worst, worstFrame);
    updates = changed.count();
    frames = frameCount;
    // Counts generate_qr_code engine calls since the reset, that is, during this drag.
    calls = engineCallCount("generate_qr_code");
  }
  state.counters["frames"] = frames;
  state.counters["model_updates"] = updates;
  state.counters["engine_calls"] = calls;
  state.counters["worst_frame_ms"] = worst;
}
BENCHMARK(BM_DragTwoSeconds)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
