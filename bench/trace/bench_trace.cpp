// Tracer benchmark. Without arguments it runs the Google Benchmark cases; run.sh also uses it
// to write the benchmark logos and to measure the fidelity of any tracer's SVG:
//   bench_trace images DIR            writes four512.png, many2000.png, bw1000.png and bw1000.pbm
//   bench_trace fidelity SOURCE SVG   prints "mean_iou worst_iou colour_error"
//   bench_trace trace SOURCE SVG      traces SOURCE into SVG and prints the milliseconds taken
//   bench_trace time SOURCE RUNS      traces SOURCE once to warm up, then RUNS times; prints the median ms

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>
#include <algorithm>

#include "bench/trace/bench_images.h"
#include "src/trace/color_tracer.h"
#include "src/trace/logo_vectorizer.h"

// Heap accounting for the peak-memory figure: every allocation of the process goes through here.
namespace {
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

void noteAllocation(void* p) {
  if (!p) return;
  const long long now = g_live.fetch_add((long long)malloc_usable_size(p)) + (long long)malloc_usable_size(p);
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
void noteRelease(void* p) {
  if (p) g_live.fetch_sub((long long)malloc_usable_size(p));
}
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  noteAllocation(p);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  noteRelease(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace linewright::bench {
namespace {

engine::trace::RgbaView viewOf(const QImage& image) {
  return {image.width(), image.height(), image.constBits(), std::size_t(image.bytesPerLine())};
}

void runTrace(benchmark::State& state, const QImage& image) {
  std::size_t bytes = 0;
  long long peak = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    g_peak.store(before);
    std::string svg = engine::trace::traceToSvg(viewOf(image));
    peak = std::max(peak, g_peak.load() - before);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg);
  }
  state.counters["svg_bytes"] = double(bytes);
  state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
  state.counters["Mpixels_per_s"] =
      benchmark::Counter(double(image.width()) * image.height() * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Trace512FourColour(benchmark::State& state) {
  static const QImage image = fourColourLogo(512);
  runTrace(state, image);
}
BENCHMARK(BM_Trace512FourColour)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Trace2000ManyColours(benchmark::State& state) {
  static const QImage image = manyColourLogo(2000);
  runTrace(state, image);
}
BENCHMARK(BM_Trace2000ManyColours)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Trace1000BlackWhite(benchmark::State& state) {
  static const QImage image = blackWhiteLogo(1000);
  runTrace(state, image);
}
BENCHMARK(BM_Trace1000BlackWhite)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// vectorize_logo's whole work on an 8000 x 8000 checkerboard of 8-pixel squares (an 11 KB PNG
// that once took seconds and gigabytes): decoding, the reduced copy, tracing, the SVG text.
void BM_VectorizeCheckerboard8000(benchmark::State& state) {
  static const std::vector<std::uint8_t> png = [] {
    const QImage board = testing::checkerboard(8000, 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    board.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }();
  std::size_t bytes = 0;
  long long peak = 0;
  for (auto _ : state) {
    const long long before = g_live.load();
    g_peak.store(before);
    auto svg = engine::vectorizeLogoBytes(png.data(), png.size());
    peak = std::max(peak, g_peak.load() - before);
    if (!svg) state.SkipWithError(svg.error().c_str());
    bytes = svg ? svg.value().size() : 0;
  }
  state.counters["png_bytes"] = double(png.size());
  state.counters["svg_bytes"] = double(bytes);
  state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
}
BENCHMARK(BM_VectorizeCheckerboard8000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int writeImages(const QString& dir) {
  const bool ok = fourColourLogo(512).save(dir + "/four512.png") && manyColourLogo(2000).save(dir + "/many2000.png") &&
                  blackWhiteLogo(1000).save(dir + "/bw1000.png") &&
                  blackWhiteLogo(1000).convertToFormat(QImage::Format_Mono).save(dir + "/bw1000.pbm", "PBM");
  if (!ok) std::fprintf(stderr, "cannot write the benchmark images into %s\n", qPrintable(dir));
  return ok ? 0 : 1;
}

int fidelity(const QString& sourcePath, const QString& svgPath) {
  const QImage source(sourcePath);
  const QImage rendered = renderSvgFile(svgPath, source.size());
  if (source.isNull() || rendered.isNull()) {
    std::fprintf(stderr, "cannot read %s or %s\n", qPrintable(sourcePath), qPrintable(svgPath));
    return 1;
  }
  const Fidelity f = compare(source, rendered);
  std::printf("%.4f %.4f %.4f\n", f.meanIou, f.worstIou, f.colourError);
  return 0;
}

int traceFile(const QString& sourcePath, const QString& svgPath) {
  const QImage source = QImage(sourcePath).convertToFormat(QImage::Format_RGBA8888);
  if (source.isNull()) return 1;
  const auto start = std::chrono::steady_clock::now();
  const std::string svg = engine::trace::traceToSvg(viewOf(source));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  QFile out(svgPath);
  if (!out.open(QIODevice::WriteOnly) || out.write(svg.data(), qint64(svg.size())) != qint64(svg.size())) return 1;
  std::printf("%.2f\n", ms);
  return 0;
}

// The same statistic as the peers': the median of single traces after one warm-up trace.
int timeTraces(const QString& sourcePath, int runs) {
  const QImage source = QImage(sourcePath).convertToFormat(QImage::Format_RGBA8888);
  if (source.isNull() || runs < 1) return 1;
  std::vector<double> ms;
  for (int i = 0; i <= runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine::trace::traceToSvg(viewOf(source)));
    if (i > 0) ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  std::printf("%.3f\n", n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2);
  return 0;
}

}  // namespace
}  // namespace linewright::bench

int main(int argc, char** argv) {
  using namespace linewright::bench;
  if (argc == 3 && std::string(argv[1]) == "images") return writeImages(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "fidelity") return fidelity(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "trace") return traceFile(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "time") return timeTraces(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
