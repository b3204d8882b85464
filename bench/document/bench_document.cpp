// Template files with a 10 MB image (save, open) and the memory held by 50 history snapshots.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "document/edit_history.h"
#include "document/template_file.h"
#include "document/template_flows.h"

using namespace linewright::document;

namespace {

constexpr std::size_t IMAGE_BYTES = 10 * 1024 * 1024;

TemplateDocument pageWithImage() {
  std::vector<std::uint8_t> bytes(IMAGE_BYTES);
  std::mt19937 rng(42);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  bytes[0] = 0xFF, bytes[1] = 0xD8, bytes[2] = 0xFF;
  TemplateDocument d = initialDocument();
  ImageElement img;
  img.id = generateElementId();
  img.image_data = linewright::engine::makeBytes(std::move(bytes));
  img.width = 80;
  d.imageElements.push_back(img);
  TextElement t;
  t.id = generateElementId();
  t.text = "Return address";
  d.textElements.push_back(t);
  return d;
}

std::string benchPath() { return "/tmp/linewright-bench-template-" + std::to_string(getpid()) + ".json"; }

std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Save and open are timed as single whole operations (document to file, file to document),
// repeated, and compared by their median with the peer's median of single operations. No
// allocator setting helps them: each one starts from the memory a host program would have.
constexpr int OPERATIONS = 15;

void BM_SaveTemplate10MBImage(benchmark::State& state) {
  const TemplateDocument d = pageWithImage();
  const std::string path = benchPath();
  for (auto _ : state) {
    const linewright::Status written = writeTemplateFile(path, d);
    if (!written) state.SkipWithError(written.error().c_str());
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SaveTemplate10MBImage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(OPERATIONS);

// The same without the file system: building the text only.
void BM_SerializeTemplate10MBImage(benchmark::State& state) {
  const TemplateDocument d = pageWithImage();
  for (auto _ : state) benchmark::DoNotOptimize(templateFileText(serializeTemplate(d)));
}
BENCHMARK(BM_SerializeTemplate10MBImage)->Unit(benchmark::kMillisecond);

void BM_OpenTemplate10MBImage(benchmark::State& state) {
  const std::string path = benchPath();
  if (!writeTemplateFile(path, pageWithImage())) {
    state.SkipWithError("could not write the template");
    return;
  }
  for (auto _ : state) {
    auto d = openTemplateFile(path);
    if (!d) state.SkipWithError(d.error().c_str());
    benchmark::DoNotOptimize(d);
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_OpenTemplate10MBImage)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(OPERATIONS);

// Heap held by a history of 50 snapshots of the page, each a different edit, beyond the page itself.
void BM_HistoryMemory50Snapshots10MBImage(benchmark::State& state) {
  TemplateDocument live = pageWithImage();
  double heldMB = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t before = heapInUse();
    {
      EditHistory history(live);
      for (std::size_t i = 1; i < MAX_HISTORY_SIZE; ++i) {
        live.textElements[0].text = "Return address " + std::to_string(i);
        live.imageElements[0].position.x = static_cast<double>(i);
        history.save(live);
      }
      benchmark::DoNotOptimize(history.size());
      heldMB = static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0);
    }
  }
  state.counters["held_MB"] = heldMB;
}
BENCHMARK(BM_HistoryMemory50Snapshots10MBImage)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
