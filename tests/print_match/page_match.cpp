/*
 * Turns both renderings of a page into pixel images at one scale and measures how far they differ.
 * canvasPage crops the widget's rendering to the paper. pdfPage renders the PDF from printedPdf
 * with pdftoppm at four times the resolution and averages it down to the same size. comparePrint
 * then masks the marks drawn only on the canvas (canvasOnlyMarks) and counts differing inked
 * pixels over the page with pageDifference. For each element, the watermark and a non-default
 * ruling, it finds the ink box in both images with inkBox, using one ink level from darkestGrey,
 * and records the largest edge distance in millimetres.
 */
#include "print_match/page_match.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "document/payload_conversion.h"
#include "src/pdf/generator/pdf_generator.h"
#include "support/outside_tools.h"
#include "ui/canvas/canvas_geometry.h"
#include "ui/canvas/widgets/page_canvas.h"

namespace linewright::testing {

QImage canvasPage(ui::PageCanvas& canvas) {
  QImage whole(canvas.size(), QImage::Format_RGB32);
  // White fill, so any area the canvas leaves unpainted compares as paper.
  whole.fill(Qt::white);
  canvas.render(&whole);
  // The page's own size rounded as the printed page's rendering rounds it (a Letter page is 215.9
  // mm wide: 216 px at zoom 1, whatever fraction of a pixel its rectangle starts at).
  const QRectF paper = canvas.pageRect();
  const QRect cut(paper.topLeft().toPoint(), QSize(int(std::lround(paper.width())), int(std::lround(paper.height()))));
  // RGB888 because greyAt reads three bytes per pixel.
  return whole.copy(cut).convertToFormat(QImage::Format_RGB888);
}

QImage pdfPage(const std::vector<std::uint8_t>& pdf, double zoom, std::string* problems,
              const engine::PageDimensions& paper) {
  // The counter gives each rendering its own temporary names, so a later call never reads an
  // earlier call's PNG.
  static int counter = 0;
  const std::string id = "print-match-" + std::to_string(++counter);
  const std::string path = writeTempFile(id + ".pdf", pdf);
  const std::string prefix = tempPath(id);
  // Rendered finer and averaged down: poppler fills every device pixel a picture touches, which at
  // one pixel per millimetre would move its edges by up to a millimetre; averaged over several
  // samples per pixel the edge comes out where it is, as the canvas's own anti-aliasing shows it.
  constexpr int SAMPLES = 4;
  const int width = int(std::lround(paper.width * zoom)), height = int(std::lround(paper.height * zoom));
  // At the canvas's own scale (a page whose side is not a whole number of pixels is not stretched
  // to one), then cut to the pixels the canvas shows.
  const auto r = runPoppler("pdftoppm",
                            {"-r", std::to_string(zoom * 25.4 * SAMPLES), "-png", "-singlefile", path, prefix},
                            problems);
  if (r.exitCode != 0) return {};
  QImage fine = QImage(QString::fromStdString(prefix + ".png")).convertToFormat(QImage::Format_RGB888);
  // A rendering more than four sample pixels off in either direction means another page size. It
  // gives an empty image, which comparePrint reports.
  if (std::abs(fine.width() - width * SAMPLES) > SAMPLES || std::abs(fine.height() - height * SAMPLES) > SAMPLES)
    return {};
  // A rendering up to four pixels short is padded with white, so the averaging below never reads
  // past its edge.
  if (fine.width() < width * SAMPLES || fine.height() < height * SAMPLES) {
    QImage padded(width * SAMPLES, height * SAMPLES, QImage::Format_RGB888);
    padded.fill(Qt::white);
    QPainter painter(&padded);
    painter.drawImage(0, 0, fine);
    painter.end();
    fine = padded;
  }
  QImage page(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    uchar* out = page.scanLine(y);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < SAMPLES; ++dy) {
          const uchar* in = fine.constScanLine(y * SAMPLES + dy) + 3 * x * SAMPLES + c;
          for (int dx = 0; dx < SAMPLES; ++dx) sum += in[3 * dx];
        }
        // Each output channel is the rounded mean of a 4 × 4 block: the sum of 16 samples plus 8,
        // divided by 16.
        out[3 * x + c] = uchar((sum + SAMPLES * SAMPLES / 2) / (SAMPLES * SAMPLES));
      }
  }
  return page;
}

// Goes through the same payload conversion and PDF generator as an export. On either failure,
// error receives the message and the result is empty, which the test treats as failure.
std::vector<std::uint8_t> printedPdf(const document::TemplateDocument& doc, std::string* error) {
  auto data = document::convertTemplateToBackend(document::buildTemplatePayload(doc));
  if (!data) {
    *error = data.error();
    return {};
  }
  auto pdf = engine::pdf::buildPdf(data.value(), {});
  if (!pdf) {
    *error = pdf.error();
    return {};
  }
  return std::move(pdf).value();
}

namespace {

// The weights add up to 32, so white stays 255 and black 0. Green counts most, then red, then
// blue.
int greyAt(const QImage& image, int x, int y) {
  const uchar* p = image.constScanLine(y) + 3 * x;
  return (p[0] * 11 + p[1] * 16 + p[2] * 5) / 32;
}

}  // namespace

namespace {

// Which pixels of a w x h picture lie in one of the boxes.
std::vector<char> maskOf(int w, int h, double zoom, const std::vector<MmBox>& boxes) {
  std::vector<char> mask(std::size_t(w) * std::size_t(h), 0);
  for (const MmBox& m : boxes) {
    // floor and ceil include every pixel the box touches even partly, clamped to the picture.
    const int xa = std::max(0, int(std::floor(m.left * zoom))), xb = std::min(w, int(std::ceil(m.right * zoom)));
    const int ya = std::max(0, int(std::floor(m.top * zoom))), yb = std::min(h, int(std::ceil(m.bottom * zoom)));
    for (int y = ya; y < yb; ++y)
      if (xb > xa) std::fill(mask.begin() + std::ptrdiff_t(y) * w + xa, mask.begin() + std::ptrdiff_t(y) * w + xb, 1);
  }
  return mask;
}

}  // namespace

// Returns 255 when the region is empty or wholly masked.
int darkestGrey(const QImage& page, double zoom, const MmBox& region, const std::vector<MmBox>& ignored) {
  const std::vector<char> skip = maskOf(page.width(), page.height(), zoom, ignored);
  const int x0 = std::max(0, int(std::floor(region.left * zoom))), y0 = std::max(0, int(std::floor(region.top * zoom)));
  const int x1 = std::min(page.width(), int(std::ceil(region.right * zoom)));
  const int y1 = std::min(page.height(), int(std::ceil(region.bottom * zoom)));
  int darkest = 255;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!skip[std::size_t(y) * page.width() + x]) darkest = std::min(darkest, greyAt(page, x, y));
  return darkest;
}

MmBox inkBox(const QImage& page, double zoom, const MmBox& region, const std::vector<MmBox>& ignored, int ink) {
  const std::vector<char> skip = maskOf(page.width(), page.height(), zoom, ignored);
  auto grey = [&](int x, int y) { return skip[std::size_t(y) * page.width() + x] ? 255 : greyAt(page, x, y); };
  const int x0 = std::max(0, int(std::floor(region.left * zoom)));
  const int y0 = std::max(0, int(std::floor(region.top * zoom)));
  const int x1 = std::min(page.width(), int(std::ceil(region.right * zoom)));
  const int y1 = std::min(page.height(), int(std::ceil(region.bottom * zoom)));
  if (x1 <= x0 || y1 <= y0) return {};
  // Paper: the commonest grey of the region; ink: its darkest grey.
  std::vector<int> histogram(256, 0);
  int darkest = 255;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int g = grey(x, y);
      ++histogram[std::size_t(g)];
      darkest = std::min(darkest, g);
    }
  // The commonest grey is taken as paper. On a tie the darker grey wins, because max_element
  // returns the first maximum.
  const int paper = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  // Both renderings pass the same ink level, from darkestGrey of each, so their coverage is
  // measured on one scale.
  if (ink >= 0) darkest = std::min(darkest, ink);
  // Fewer than 40 grey levels between paper and ink counts as no ink, and the default box is
  // returned.
  if (paper - darkest < 40) return {};
  // With paper 250 and ink 50, a pixel of 150 has coverage 0.5.
  auto coverage = [&](int g) { return std::clamp(double(paper - g) / double(paper - darkest), 0.0, 1.0); };
  // The darkest pixel of each column and row, as coverage.
  std::vector<double> columns(std::size_t(x1 - x0), 0.0), rows(std::size_t(y1 - y0), 0.0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double c = coverage(grey(x, y));
      columns[std::size_t(x - x0)] = std::max(columns[std::size_t(x - x0)], c);
      rows[std::size_t(y - y0)] = std::max(rows[std::size_t(y - y0)], c);
    }
  // An edge lies where a quarter of full ink is first reached (hairline stems of small type reach
  // no more), placed within its pixel by the coverage of that pixel and of the one before it.
  auto edges = [](const std::vector<double>& profile, double& low, double& high) {
    const auto n = int(profile.size());
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
      if (profile[std::size_t(i)] >= 0.25) {
        if (first < 0) first = i;
        last = i;
      }
    if (first < 0) return false;
    const double before = first > 0 ? profile[std::size_t(first - 1)] : 0.0;
    const double after = last + 1 < n ? profile[std::size_t(last + 1)] : 0.0;
    // With first = 10 at coverage 0.6 and 0.2 before it, the low edge is 10.2. With last = 20 at
    // 0.5 and 0.1 after it, the high edge is 20.6.
    low = first + 1 - profile[std::size_t(first)] - before;
    high = last + profile[std::size_t(last)] + after;
    return true;
  };
  MmBox box;
  double l, r, t, b;
  if (!edges(columns, l, r) || !edges(rows, t, b)) return {};
  // Edges are in pixels from the region's corner, so the corner is added back and the sum divided
  // by zoom to give millimetres.
  box.left = (x0 + l) / zoom;
  box.right = (x0 + r) / zoom;
  box.top = (y0 + t) / zoom;
  box.bottom = (y0 + b) / zoom;
  box.empty = false;
  return box;
}

PageDifference pageDifference(const QImage& canvas, const QImage& pdf, double zoom, const std::vector<MmBox>& ignored) {
  PageDifference d;
  const int w = std::min(canvas.width(), pdf.width()), h = std::min(canvas.height(), pdf.height());
  const std::vector<char> skip = maskOf(w, h, zoom, ignored);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (skip[std::size_t(y) * w + x]) continue;
      const int a = greyAt(canvas, x, y), b = greyAt(pdf, x, y);
      // Pixels light on both sides are paper and ignored. The rest count as ink, and as differing
      // when their greys are more than 64 apart.
      if (a >= 200 && b >= 200) continue;
      ++d.inkPixels;
      if (std::abs(a - b) > 64) ++d.differing;
    }
  return d;
}

std::vector<MmBox> canvasOnlyMarks(const document::TemplateDocument& doc, double zoom) {
  // Each band reaches 1.5 screen pixels either side of its line: 0.75 mm at zoom 2.
  const double px = 1.5 / zoom;
  const auto& m = doc.settings.margins;
  std::vector<MmBox> marks;
  auto frame = [&](double l, double t, double r, double b) {
    marks.push_back({l - px, t - px, r + px, t + px, false});
    marks.push_back({l - px, b - px, r + px, b + px, false});
    marks.push_back({l - px, t - px, l + px, b + px, false});
    marks.push_back({r - px, t - px, r + px, b + px, false});
  };
  const engine::PageDimensions page = engine::pageDimensions(doc.settings.pageSize);
  // The paper's edge and the margin frame are masked as two frames.
  frame(0, 0, page.width, page.height);
  frame(m.left, m.top, page.width - m.right, page.height - m.bottom);
  // Plain ruled lines are whole screen pixels on the canvas; other rulings are drawn as printed.
  if (!doc.settings.ruling.isDefault()) return marks;
  const double usable = page.height - m.top - m.bottom;
  // Offsets are measured from the top margin within the usable height, and each rule spans the
  // content area from the left margin to the right margin.
  for (double offset : ui::ruledLineOffsets(usable, doc.settings.lineSpacing, doc.settings.lineStartOffset.value_or(0),
                                            doc.settings.lineEndOffset.value_or(0))) {
    const double y = m.top + offset;
    marks.push_back({m.left - px, y - px, page.width - m.right + px, y + px, false});
  }
  return marks;
}

PrintComparison comparePrint(ui::PageCanvas& canvas, const document::TemplateDocument& doc,
                             const std::vector<std::uint8_t>& pdf, bool boxes, double margin,
                             const std::string& dumpStem) {
  PrintComparison out;
  const double zoom = canvas.zoom();
  const QImage onCanvas = canvasPage(canvas);
  const QImage printed = pdfPage(pdf, zoom, &out.error, engine::pageDimensions(doc.settings.pageSize));
  // The size problem is appended to whatever pdfPage's tool already wrote into error.
  if (printed.isNull() || printed.size() != onCanvas.size()) {
    out.error += " (no page of the canvas's size rendered)";
    return out;
  }
  if (!dumpStem.empty()) {
    onCanvas.save(QString::fromStdString(dumpStem + "-canvas.png"));
    printed.save(QString::fromStdString(dumpStem + "-printed.png"));
  }
  const auto ignored = canvasOnlyMarks(doc, zoom);
  out.page = pageDifference(onCanvas, printed, zoom, ignored);
  // Without boxes, only the whole-page difference is filled in.
  if (!boxes) return out;
  const QRectF paper = canvas.pageRect();
  auto measure = [&](const std::string& id, const MmBox& region) {
    const int ink = std::min(darkestGrey(printed, zoom, region, ignored), darkestGrey(onCanvas, zoom, region, ignored));
    ElementMatch m{id, inkBox(printed, zoom, region, ignored, ink), inkBox(onCanvas, zoom, region, ignored, ink), 0};
    // When ink is found on one side only, worst is 1e9, which fails any tolerance. With no ink on
    // either side it is 0. Otherwise it is the largest of the four edge distances.
    m.worst = m.printed.empty != m.canvas.empty ? 1e9
              : m.printed.empty                 ? 0
                                                : std::max({std::abs(m.printed.left - m.canvas.left),
                                                            std::abs(m.printed.right - m.canvas.right),
                                                            std::abs(m.printed.top - m.canvas.top),
                                                            std::abs(m.printed.bottom - m.canvas.bottom)});
    out.elements.push_back(m);
  };
  auto element = [&](ui::ElementKind kind, int i, const std::string& id) {
    const QRectF r = canvas.elementRect(kind, i);
    // The element's canvas rectangle is made relative to the paper, divided by zoom to give
    // millimetres and widened by margin on every side.
    measure(id, MmBox{(r.left() - paper.left()) / zoom - margin, (r.top() - paper.top()) / zoom - margin,
                      (r.right() - paper.left()) / zoom + margin, (r.bottom() - paper.top()) / zoom + margin, false});
  };
  for (int i = 0; i < int(doc.qrCodeElements.size()); ++i) element(ui::ElementKind::Qr, i, doc.qrCodeElements[i].id);
  for (int i = 0; i < int(doc.textElements.size()); ++i) element(ui::ElementKind::Text, i, doc.textElements[i].id);
  for (int i = 0; i < int(doc.imageElements.size()); ++i) element(ui::ElementKind::Image, i, doc.imageElements[i].id);
  const engine::PageDimensions page = engine::pageDimensions(doc.settings.pageSize);
  // The watermark is measured over the whole page.
  if (doc.watermark) measure("watermark", MmBox{0, 0, page.width, page.height, false});
  if (!doc.settings.ruling.isDefault()) {
    // The box the ruling's marks fill: its first and last rows, its left and right ends.
    const auto& m = doc.settings.margins;
    // The ruling's box is the content area widened by 2 mm on each side.
    measure("ruling", MmBox{m.left - 2, m.top - 2, page.width - m.right + 2, page.height - m.bottom + 2, false});
  }
  return out;
}

std::string describe(const MmBox& box) {
  if (box.empty) return "(no ink)";
  std::ostringstream s;
  // Two decimals: millimetres to a hundredth.
  s.precision(2);
  s << std::fixed << "[" << box.left << ", " << box.top << " .. " << box.right << ", " << box.bottom << "] mm";
  return s.str();
}

}  // namespace linewright::testing
