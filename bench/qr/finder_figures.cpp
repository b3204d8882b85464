// Which finder figure each corner style draws, chosen by measurement: every candidate figure is
// painted into codes of every shape, level and size, and both zxing-cpp and zbar (zbarimg) try to
// read them. Prints, per candidate, how many codes both decoders read, split by module size.
// Usage: finder_figures [OUT_DIR]   (the codes are written there for zbarimg; default /tmp)
#include <ZXing/ReadBarcode.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "src/image/png_encoder.h"
#include "src/log/log.h"
#include "src/qr/qr_encoder.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace {

using namespace linewright::engine;

struct Candidate {
  const char* style;
  const char* name;
  FinderFigure figure;
};

const Candidate CANDIDATES[] = {
    {"square", "square rings (as before)", {0.0f, 0.0f}},
    {"rounded", "superellipse p=2.8", {2.8f, 0.0f}},
    {"rounded", "superellipse p=3.5", {3.5f, 0.0f}},
    {"rounded", "superellipse p=4", {4.0f, 0.0f}},
    {"rounded", "superellipse p=5", {5.0f, 0.0f}},
    {"rounded", "superellipse p=6", {6.0f, 0.0f}},
    {"circle", "circle", {2.0f, 0.0f}},
    {"circle", "superellipse p=2.2", {2.2f, 0.0f}},
    {"circle", "superellipse p=2.5", {2.5f, 0.0f}},
    {"diamond", "rhombus", {1.0f, 0.0f}},
    {"diamond", "superellipse p=1.5", {1.5f, 0.0f}},
    {"diamond", "octagon, chamfer 1.25", {0.0f, 1.25f}},
    {"diamond", "octagon, chamfer 1.3", {0.0f, 1.3f}},
    {"diamond", "octagon, chamfer 1.4", {0.0f, 1.4f}},
    {"diamond", "octagon, chamfer 1.5", {0.0f, 1.5f}},
};

const char* const SHAPES[] = {"square", "rounded", "circle", "dots", "diamond", "squircle"};
const char* const LEVELS[] = {"L", "M", "Q", "H"};
const std::uint32_t SIZES[] = {50, 60, 70, 80, 100, 120, 150, 200, 250, 300, 400, 500};
const char* const DATA[] = {"https://linewright.example/letters/2026/qr-matrix1", "https://lw.example/a"};

bool zxingReads(const Raster& rgb, const std::string& expected) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::ImageView view(rgb.pixels.data(), int(rgb.width), int(rgb.height), ZXing::ImageFormat::RGB);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  return result.isValid() && std::string(result.bytes().begin(), result.bytes().end()) == expected;
}

// The figure at m pixels per module, sampled at pixel centres at every module size (the renderer
// itself draws the plain pattern below three pixels: this is the measurement behind that rule).
std::vector<std::uint8_t> figureMask(const FinderFigure& figure, std::uint32_t m) {
  if (m <= 1) return finderMask(FinderFigure{}, m);
  const std::uint32_t side = 7 * m;
  std::vector<std::uint8_t> mask(std::size_t(side) * side);
  for (std::uint32_t j = 0; j < side; ++j)
    for (std::uint32_t i = 0; i < side; ++i) {
      const float d = finderDistance(figure, (float(i) + 0.5f) / float(m) - 3.5f, (float(j) + 0.5f) / float(m) - 3.5f);
      mask[std::size_t(j) * side + i] = d <= 1.5f || (d > 2.5f && d <= 3.5f);
    }
  return mask;
}

// Paints `figure` over the three finder zones of a code rendered with square corners, exactly as
// the renderer samples its canvas (nearest neighbour from the canvas to `size`).
void paintFinders(Raster& image, const QRCodeOptions& o, const FinderFigure& figure, bool squareBelowThree) {
  const auto symbol = encodeQrSymbol(o.data, selectLevel(o.error_correction).level);
  const std::uint32_t n = symbol->width, span = n + 8, m = moduleSize(o.size, span);
  const std::vector<std::uint8_t> mask = figureMask(squareBelowThree && m <= 2 ? FinderFigure{} : figure, m);
  const std::vector<std::uint32_t> index = nearestIndices(m * span, o.size);
  for (std::uint32_t l = 0; l < o.size; ++l) {
    for (std::uint32_t k = 0; k < o.size; ++k) {
      const std::uint32_t x = index[k], y = index[l];
      if (x / m < 4 || y / m < 4) continue;
      const std::uint32_t c = x / m - 4, r = y / m - 4;
      if (c >= n || r >= n || !inFinderZone(c, r, n)) continue;
      const std::uint32_t fx = (c < 7 ? c : c - (n - 7)) * m + x % m, fy = (r < 7 ? r : r - (n - 7)) * m + y % m;
      const Rgb& colour = mask[std::size_t(fy) * 7 * m + fx] ? o.foreground_color : o.background_color;
      std::uint8_t* p = image.row(l) + std::size_t(k) * 3;
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
    }
  }
}

struct Tally {
  int both = 0, zxing = 0, zbar = 0, total = 0;
};

}  // namespace

int main(int argc, char** argv) {
  linewright::log::setCaptureForTesting([](const linewright::log::Record&) {});
  const std::string dir = argc > 1 ? argv[1] : "/tmp";
  for (bool squareBelowThree : {false, true}) {
    std::printf("\n%s\n", squareBelowThree ? "Figures drawn as plain squares when modules are 1 or 2 pixels"
                                           : "Figures drawn at every module size from 2 pixels");
    std::printf("%-8s %-26s %14s %14s %14s   %s\n", "corner", "figure", "m<=2 both", "m>=3 both", "zxing / zbar",
                "unread by either decoder, per size (of 48)");
    for (const Candidate& cand : CANDIDATES) {
      std::map<bool, Tally> tally;  // key: m >= 3
      std::vector<std::pair<std::string, std::pair<std::string, bool>>> files;  // path, (data, m >= 3)
      std::vector<std::uint32_t> sizes;
      std::map<std::uint32_t, int> missed;  // size -> codes not read by both
      std::vector<bool> zx;
      int counter = 0;
      for (const char* data : DATA)
        for (const char* level : LEVELS)
          for (std::uint32_t size : SIZES)
            for (const char* shape : SHAPES) {
              QRCodeOptions o;
              o.data = data, o.size = size, o.foreground_color = {0, 0, 0}, o.background_color = {255, 255, 255};
              o.error_correction = level, o.shape = shape;
              auto image = render_styled_qr_raster(o, size);
              if (!image.ok()) return std::fprintf(stderr, "%s\n", image.error().c_str()), 1;
              paintFinders(image.value(), o, cand.figure, squareBelowThree);
              const auto symbol = encodeQrSymbol(o.data, selectLevel(level).level);
              const bool big = moduleSize(size, symbol->width + 8) >= 3;
              const std::string path = dir + "/finder-" + std::to_string(++counter) + ".png";
              auto png = encodePng(image.value());
              std::FILE* f = std::fopen(path.c_str(), "wb");
              std::fwrite(png->data(), 1, png->size(), f);
              std::fclose(f);
              files.push_back({path, {data, big}});
              sizes.push_back(size);
              zx.push_back(zxingReads(image.value(), data));
            }
      // One zbarimg run per file: zbar's QR reader carries its random number generator over from
      // picture to picture within one run, which makes borderline readings depend on the order.
      std::map<std::string, std::string> zbar;
      for (const auto& file : files) {
        if (std::FILE* pipe = popen(("zbarimg -q --raw --nodbus " + file.first + " 2>/dev/null").c_str(), "r")) {
          std::string out;
          char buffer[4096];
          while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
          if (pclose(pipe) == 0 && !out.empty()) zbar[file.first] = out.substr(0, out.size() - (out.back() == '\n'));
        }
      }
      for (std::size_t i = 0; i < files.size(); ++i) {
        const bool zb = zbar.count(files[i].first) && zbar[files[i].first] == files[i].second.first;
        Tally& t = tally[files[i].second.second];
        t.total++, t.zxing += zx[i], t.zbar += zb, t.both += zx[i] && zb;
        if (!(zx[i] && zb)) missed[sizes[i]]++;
        std::remove(files[i].first.c_str());
      }
      const Tally &small = tally[false], &large = tally[true];
      std::string perSize;
      for (const auto& [size, count] : missed) perSize += " " + std::to_string(size) + ":" + std::to_string(count);
      std::printf("%-8s %-26s %6d of %-5d %6d of %-5d %6d / %-6d %s\n", cand.style, cand.name, small.both, small.total,
                  large.both, large.total, small.zxing + large.zxing, small.zbar + large.zbar, perSize.c_str());
      std::fflush(stdout);
    }
  }
  return 0;
}
