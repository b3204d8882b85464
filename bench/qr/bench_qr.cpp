// Styled QR rendering: a plain editor preview and a fully styled code with a PNG logo.
// The logo file is also written to the path in LINEWRIGHT_QR_BENCH_LOGO so the peers use the same one.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdlib>
#include <fstream>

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

void run(benchmark::State& state, const QRCodeOptions& o) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto png = render_styled_qr(o);
    if (!png.ok()) {
      state.SkipWithError(png.error().c_str());
      return;
    }
    bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["png_bytes"] = double(bytes);
}

void BM_Preview200Square(benchmark::State& state) { run(state, baseOptions(200, "M", "square")); }

void BM_Styled500RoundedGradientLogo(benchmark::State& state) {
  QRCodeOptions o = baseOptions(500, "H", "rounded");
  o.foreground_gradient = GradientOptions{{20, 60, 160}, {200, 40, 90}, GradientDirection::Diagonal};
  o.logo_data = logo512();
  o.logo_size_ratio = 0.25f;
  run(state, o);
}

BENCHMARK(BM_Preview200Square)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Styled500RoundedGradientLogo)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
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
