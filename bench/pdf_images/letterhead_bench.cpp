// The letterhead page: Google Benchmark of the build in process, plus a one-shot mode that
// builds from input files and reports time, file size and peak memory for run.sh.
//
//   bench_pdf_images                                  the benchmarks
//   bench_pdf_images --write-inputs DIR               photos, logo PNG and traced SVG for the peer
//   bench_pdf_images --build-once DIR OUT.pdf         one build from DIR's files; prints one line

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/pdf_images/letterhead_page.h"
#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"

namespace {

using namespace linewright;

const bench::LetterheadInputs& inputs() {
  static const bench::LetterheadInputs in = bench::makeInputs();
  return in;
}

void BM_LetterheadPage(benchmark::State& state) {
  const engine::TemplateData page = bench::letterheadPage(inputs());
  std::size_t size = 0;
  for (auto _ : state) {
    auto r = engine::pdf::buildPdf(page, {});
    if (!r) state.SkipWithError(r.error().c_str());
    size = r ? r.value().size() : 0;
  }
  state.counters["file_bytes"] = double(size);
}
BENCHMARK(BM_LetterheadPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One photo at automatic size: decoding 3000 x 2000 pixels and resampling them to 886 x 591 (75 x 50 mm at
// 300 pixels per inch).
void BM_PhotoAutomaticSize(benchmark::State& state) {
  engine::TemplateData page;
  page.margins = {20, 20, 20, 20};
  engine::ImageElement photo;
  photo.image_data = engine::makeBytes(inputs().photo1);
  page.image_elements.push_back(photo);
  for (auto _ : state) benchmark::DoNotOptimize(engine::pdf::buildPdf(page, {}).ok());
}
BENCHMARK(BM_PhotoAutomaticSize)->Unit(benchmark::kMillisecond);

// One QR code with the traced vector logo laid over it.
void BM_QrWithVectorLogo(benchmark::State& state) {
  const engine::TemplateData letterhead = bench::letterheadPage(inputs());
  engine::TemplateData page;
  page.margins = {20, 20, 20, 20};
  page.qr_codes.push_back(letterhead.qr_codes[2]);
  for (auto _ : state) benchmark::DoNotOptimize(engine::pdf::buildPdf(page, {}).ok());
}
BENCHMARK(BM_QrWithVectorLogo)->Unit(benchmark::kMillisecond);

double cpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

int buildOnce(const std::string& dir, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  const bench::LetterheadInputs in = bench::readInputs(dir);
  const auto loaded = std::chrono::steady_clock::now();
  const double cpuBefore = cpuMs();
  auto pdf = engine::pdf::buildPdf(bench::letterheadPage(in), {});
  const double cpu = cpuMs() - cpuBefore;
  const auto built = std::chrono::steady_clock::now();
  if (!pdf) {
    std::fprintf(stderr, "build failed: %s\n", pdf.error().c_str());
    return 1;
  }
  QFile f(QString::fromStdString(out));
  if (!f.open(QIODevice::WriteOnly) ||
      f.write(reinterpret_cast<const char*>(pdf.value().data()), qint64(pdf.value().size())) != qint64(pdf.value().size()))
    return 1;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::printf("read_ms=%.1f build_ms=%.1f build_cpu_ms=%.1f bytes=%zu peak_rss_kb=%ld\n", ms(start, loaded),
              ms(loaded, built), cpu, pdf.value().size(), usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  log::setFilter("warn");
  if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) {
    return bench::writeInputs(inputs(), argv[2]) && !inputs().logoSvg.empty() ? 0 : 1;
  }
  if (argc == 4 && std::strcmp(argv[1], "--build-once") == 0) return buildOnce(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
