// A page of 30 text elements in 6 embedded families, built with the font cache warm.
// run.sh compares it with the same page made by reportlab from the same TrueType files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "src/pdf/generator/pdf_generator.h"
#include "src/payload/template_data.h"

namespace {

using linewright::engine::TemplateData;
using linewright::engine::TextElement;

// Kept in step with reportlab_peer.py.
const char* const FAMILIES[] = {"Open Sans", "Roboto", "Lora", "Merriweather", "Fira Code", "Playfair Display"};
constexpr int ELEMENTS = 30;

TemplateData benchPage() {
  TemplateData data;
  data.line_spacing = 0;
  data.margins = {20, 20, 20, 20};
  for (int i = 0; i < ELEMENTS; ++i) {
    TextElement t;
    t.text = "Line " + std::to_string(i + 1) + ": The quick brown fox jumps over the lazy dog 0123456789";
    t.font = FAMILIES[i % 6];
    t.font_size = 11;
    t.position = {0, 250.0 - i * 8.0};
    data.text_elements.push_back(t);
  }
  return data;
}

void BM_TextPage30Elements6Families(benchmark::State& state) {
  const TemplateData page = benchPage();
  auto warm = linewright::engine::pdf::buildPdf(page, {});  // fills the font cache
  if (!warm) {
    state.SkipWithError(warm.error().c_str());
    return;
  }
  std::size_t bytes = warm.value().size();
  for (auto _ : state) {
    auto pdf = linewright::engine::pdf::buildPdf(page, {});
    if (!pdf) {
      state.SkipWithError(pdf.error().c_str());
      return;
    }
    bytes = pdf.value().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
// Single builds, 30 of them, so that the median is taken over builds as the peer's is.
BENCHMARK(BM_TextPage30Elements6Families)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(30);

}  // namespace

BENCHMARK_MAIN();
