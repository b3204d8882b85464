// Styled QR rendering (a plain editor preview and a fully styled code with a PNG logo) and the
// scan verdict of a styled code with a logo, on its own and where it stands on a page. Every call is timed on its own and the median call
// is reported (counters median_real_ms and median_cpu_ms), the statistic the peers report too.
// The logo file is also written to the path in LINEWRIGHT_QR_BENCH_LOGO so the peers use the same one.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "src/log/log.h"
#include "src/pdf/generator/qr_in_place_verdict.h"
#include "src/qr/qr_scan_verdict.h"
#include "src/qr/styled_qr_renderer.h"

namespace {

using namespace linewright::engine;

const std::string URL_50 = "https://linewright.example/letters/2026/bench-qr01";

// A 512 x 512 opaque logo with smooth and sharp edges, so the Lanczos filter has real work.
const Bytes& logo512() {
  static const Bytes bytes = [] {
    QImage image(512, 512, QImage::Format_RGBA8888);
    QLinearGradient g(0, 0, 512, 512);
    g.setColorAt(0, QColor(20, 60, 160));
    g.setColorAt(1, QColor(200, 40, 90));
    QPainter p(&image);
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(96, 96, 320, 320);
    p.setBrush(QColor(20, 60, 160));
    p.drawRect(200, 160, 112, 192);
    p.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return makeBytes(std::vector<std::uint8_t>(data.begin(), data.end()));
  }();
  return bytes;
}

QRCodeOptions baseOptions(std::uint32_t size, const char* level, const char* shape) {
  QRCodeOptions o;
  o.data = URL_50;
  o.size = size;
  o.foreground_color = {0, 0, 0};
  o.background_color = {255, 255, 255};
  o.error_correction = level;
  o.shape = shape;
  return o;
}

QRCodeOptions styled500() {
  QRCodeOptions o = baseOptions(500, "H", "rounded");
  o.foreground_gradient = GradientOptions{{20, 60, 160}, {200, 40, 90}, GradientDirection::Diagonal};
  o.logo_data = logo512();
  o.logo_size_ratio = 0.25f;
  o.corner_style = "rounded";
  return o;
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times each call of `work` (which answers false on failure) and reports the medians.
template <class Work>
void timeEachCall(benchmark::State& state, Work work) {
  std::vector<double> real, cpu;
  for (auto _ : state) {
    const auto r0 = std::chrono::steady_clock::now();
    const double c0 = processCpuMs();
    if (!work()) {
      state.SkipWithError("the call failed");
      return;
    }
    cpu.push_back(processCpuMs() - c0);
    real.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count());
  }
  state.counters["median_real_ms"] = median(real);
  state.counters["median_cpu_ms"] = median(cpu);
}

void renderPng(benchmark::State& state, const QRCodeOptions& o) {
  std::size_t bytes = 0;
  timeEachCall(state, [&] {
    auto png = render_styled_qr(o);
    if (!png.ok()) return false;
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
    return true;
  });
  state.counters["png_bytes"] = double(bytes);
}

void BM_Preview200Square(benchmark::State& state) { renderPng(state, baseOptions(200, "M", "square")); }
void BM_Styled500RoundedGradientLogo(benchmark::State& state) { renderPng(state, styled500()); }

// The verdict of the styled code: one drawing as it lies on paper, one zxing-cpp reading.
void BM_Verdict500StyledLogoH(benchmark::State& state) {
  const QRCodeOptions o = styled500();
  timeEachCall(state, [&] {
    auto verdict = qr_scan_verdict(o);
    if (!verdict.ok() || verdict->outcome != QrScanOutcome::Scans) return false;
    benchmark::DoNotOptimize(verdict->reason);
    return true;
  });
}

// The drawing part of that verdict alone, for the reading's share.
void BM_Verdict500StyledLogoHDrawingOnly(benchmark::State& state) {
  const QRCodeOptions o = styled500();
  timeEachCall(state, [&] {
    auto raster = render_styled_qr_raster(o, o.size, false);
    if (!raster.ok()) return false;
    benchmark::DoNotOptimize(raster->pixels.data());
    return true;
  });
}

// The same code judged where it stands on a ruled page, with a line of text across its lower
// corner and a faint watermark through it: its own verdict, then the code's square drawn at twice
// its pixels with what the page prints over it and read again.
void BM_InPlaceVerdict500StyledLogoH(benchmark::State& state) {
  static QGuiApplication* app = [] {  // the text's real face needs the font database
    static int argc = 1;
    static char name[] = "bench_qr";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  TemplateData page;
  page.margins = {20, 20, 20, 20};
  page.line_spacing = 8;
  page.qr_codes.push_back({styled500(), {18.9, 62.4}});  // centred, where a new code lands
  TextElement t;
  t.text = "Dear friend,";
  t.font = "Helvetica";
  t.font_size = 14;
  t.position = {100, 64};  // over the quiet zone and the lower right modules, away from the finders
  page.text_elements.push_back(t);
  page.watermark = Watermark{"DRAFT", 72, {128, 128, 128}, 0.15, 45};
  timeEachCall(state, [&] {
    auto verdict = qr_scan_verdict_in_place(page, 0);
    if (!verdict.ok() || verdict->outcome != QrScanOutcome::Scans) return false;
    benchmark::DoNotOptimize(verdict->reason);
    return true;
  });
}

BENCHMARK(BM_Preview200Square)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Styled500RoundedGradientLogo)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Verdict500StyledLogoH)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Verdict500StyledLogoHDrawingOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_InPlaceVerdict500StyledLogoH)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  linewright::log::setCaptureForTesting([](const linewright::log::Record&) {});
  if (const char* path = std::getenv("LINEWRIGHT_QR_BENCH_LOGO")) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(logo512()->data()), std::streamsize(logo512()->size()));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
