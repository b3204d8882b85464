// A4 pages ruled as a dot grid and as a squared grid at 5 mm (20 mm margins): the PDF build in
// process, with the file's size. bench/rulings/compare.py sets them beside reportlab drawing the
// same grids.

#include <benchmark/benchmark.h>

#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"

namespace {

using namespace linewright::engine;

TemplateData gridPage(RulingKind kind) {
  TemplateData t;
  t.line_spacing = 5;
  t.margins = {20, 20, 20, 20};
  t.ruling.kind = kind;
  return t;
}

void buildPage(benchmark::State& state, RulingKind kind) {
  const TemplateData t = gridPage(kind);
  std::size_t size = 0;
  for (auto _ : state) {
    auto r = pdf::buildPdf(t, {});
    size = r.ok() ? r.value().size() : 0;
    benchmark::DoNotOptimize(size);
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}

void BM_DotGridA4At5mm(benchmark::State& state) { buildPage(state, RulingKind::DotGrid); }
BENCHMARK(BM_DotGridA4At5mm)->Unit(benchmark::kMicrosecond);

void BM_SquaredGridA4At5mm(benchmark::State& state) { buildPage(state, RulingKind::SquaredGrid); }
BENCHMARK(BM_SquaredGridA4At5mm)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  linewright::log::setFilter("warn");  // keep the completion lines out of the figures
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
