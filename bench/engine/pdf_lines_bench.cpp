// generate_pdf for a lines-only page: the build alone and the whole command round trip.

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "src/commands/command_router.h"
#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"

namespace {

using namespace linewright::engine;

// The page sets only line spacing 10 and margins of 20 on each side and adds no elements, so what
// is timed is the ruled lines alone.
TemplateData linesPage() {
  TemplateData t;
  t.line_spacing = 10;
  t.margins = {20, 20, 20, 20};
  return t;
}

void BM_BuildLinesPage(benchmark::State& state) {
  const TemplateData t = linesPage();
  std::size_t size = 0;
  for (auto _ : state) {
    auto r = pdf::buildPdf(t, {});
    // Only the last iteration's size survives into file_bytes, and a failed build records 0, so a
    // zero counter means the build failed.
    size = r.ok() ? r.value().size() : 0;
    benchmark::DoNotOptimize(size);
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BuildLinesPage)->Unit(benchmark::kMicrosecond);

void BM_GeneratePdfCommand(benchmark::State& state) {
  // The arguments are converted to JSON once, outside the timed loop, and every call reuses the
  // same cancellation token id.
  const nlohmann::json args = {{"template", toJson(linesPage())}, {"cancellationTokenId", "bench"}};
  for (auto _ : state) {
    auto r = engineRouter().invokeAndWait("generate_pdf", args);
    benchmark::DoNotOptimize(r.ok());
  }
}
BENCHMARK(BM_GeneratePdfCommand)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  linewright::log::setFilter("warn");  // keep the completion lines out of the figures
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
