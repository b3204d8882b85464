// A page of 30 text elements in 6 embedded families, built with the font cache warm.
// run.sh compares it with the same page made by reportlab from the same TrueType files.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "src/pdf/generator/pdf_generator.h"
#include "src/pdf/text/text_layout.h"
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

// Laying out one text element of 40 characters (fallback chain, bidi, shaping), fonts cached.
void shapeElement(benchmark::State& state, const char* font, const std::string& text) {
  auto warm = linewright::engine::pdf::layoutText(font, text);
  if (!warm) {
    state.SkipWithError(warm.error().c_str());
    return;
  }
  for (auto _ : state) {
    auto laid = linewright::engine::pdf::layoutText(font, text);
    benchmark::DoNotOptimize(laid);
  }
  state.counters["glyphs"] = static_cast<double>(warm->runs.empty() ? 0 : warm->runs.front().glyphs.size());
}
// 40 characters each.
const std::string LATIN_40 = "Dear friend, thank you for the letter!!!";
const std::string ARABIC_40 = "السلام عليكم شكرا على الرسالة الجميلة جد";
const std::string JAPANESE_40 = "こんにちは、世界。お手紙ありがとうございました。今日はとても良い天気ですね。また会いましょう。";
void BM_ShapeLatin40(benchmark::State& state) { shapeElement(state, "Open Sans", LATIN_40); }
void BM_ShapeArabic40(benchmark::State& state) { shapeElement(state, "Open Sans", ARABIC_40); }
void BM_ShapeJapanese40(benchmark::State& state) { shapeElement(state, "Open Sans", JAPANESE_40.substr(0, 40 * 3)); }
BENCHMARK(BM_ShapeLatin40)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ShapeArabic40)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_ShapeJapanese40)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// A page of 500 different CJK characters (25 lines of 20): the file must stay small, so the
// Japanese font has to be cut down to the glyphs used.
void BM_CjkPage500(benchmark::State& state) {
  TemplateData data;
  data.line_spacing = 0;
  data.margins = {20, 20, 20, 20};
  for (int line = 0; line < 25; ++line) {
    std::u32string text;
    for (int k = 0; k < 20; ++k) text += static_cast<char32_t>(0x4E00 + (line * 20 + k) * 7);
    TextElement t;
    for (char32_t ch : text) {  // to UTF-8 (three bytes each in this range)
      t.text += static_cast<char>(0xE0 | (ch >> 12));
      t.text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      t.text += static_cast<char>(0x80 | (ch & 0x3F));
    }
    t.font = "Open Sans";
    t.font_size = 12;
    t.position = {0, 250.0 - line * 9.0};
    data.text_elements.push_back(t);
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto pdf = linewright::engine::pdf::buildPdf(data, {});
    if (!pdf) {
      state.SkipWithError(pdf.error().c_str());
      return;
    }
    bytes = pdf.value().size();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CjkPage500)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
