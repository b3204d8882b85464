#pragma once
// The canvas and the printed page side by side: the page part of the canvas, the exported PDF
// rendered by poppler at the same scale, the ink box of what lies in a region of each, and how
// much of the ink differs.

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

#include "document/template_document.h"

namespace linewright::ui {
class PageCanvas;
}

namespace linewright::testing {

// A rectangle on the page in mm from the page's top-left corner, y downwards.
struct MmBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool empty = true;
};

// The page part of the canvas as drawn now (selection and hover as they are), RGB, the page's
// width x height times z px.
QImage canvasPage(ui::PageCanvas& canvas);
// The PDF's page rendered by pdftoppm at z pixels per mm of a `page` (A4 unless given), RGB; null
// on failure.
QImage pdfPage(const std::vector<std::uint8_t>& pdf, double zoom, std::string* problems,
               const engine::PageDimensions& page = {});
// The PDF the program prints for `doc` (the export's conversion and the engine's build).
std::vector<std::uint8_t> printedPdf(const document::TemplateDocument& doc, std::string* error);

// The box of the ink in `region` (mm), to a fraction of a pixel: each edge is placed by how much
// of the outermost inked pixel row or column is covered (its darkest pixel against the region's
// paper and the darkest ink of the region). Pixels inside `ignored` count as paper. Empty when the
// region holds no ink.
// `ink` (a grey level) sets full coverage; -1: the region's own darkest grey. Two pictures of the
// same ink are measured alike when both are given the darker of their two darkest greys.
MmBox inkBox(const QImage& page, double zoom, const MmBox& region, const std::vector<MmBox>& ignored = {},
             int ink = -1);
// The darkest grey in `region` (mm) outside `ignored`.
int darkestGrey(const QImage& page, double zoom, const MmBox& region, const std::vector<MmBox>& ignored = {});

struct PageDifference {
  int inkPixels = 0;   // pixels darker than 200 in either picture
  int differing = 0;   // pixels whose grey levels differ by more than 64
  double share() const { return inkPixels ? double(differing) / inkPixels : 0.0; }
};
// Compares two pictures of the same page pixel by pixel, leaving out `ignored` (mm): the canvas's
// own marks that are not printed (page border, content-area border) and the ruled lines, which the
// canvas draws as whole screen pixels.
PageDifference pageDifference(const QImage& canvas, const QImage& pdf, double zoom, const std::vector<MmBox>& ignored);
// The canvas-only marks and the ruled lines of `doc`, each widened by 1.5 px, for pageDifference.
std::vector<MmBox> canvasOnlyMarks(const document::TemplateDocument& doc, double zoom);

std::string describe(const MmBox& box);

// Edges may differ by this much: a third of a millimetre is below what a pen notices on paper.
inline constexpr double BOX_TOLERANCE_MM = 0.3;
// At 1 pixel per millimetre an edge is known only through its pixel's anti-aliased coverage, and
// two rasterisers (Qt's and poppler's) shade the same glyph edge up to about a quarter of a pixel
// apart (hairlines and curved tops of small type), so each of the two measured edges may be a
// quarter of a pixel off: the tolerance is never taken below half a pixel. From zoom 2 on this is
// within BOX_TOLERANCE_MM; only zoom 1 (a millimetre a pixel) gets 0.5 mm.
inline constexpr double BOX_TOLERANCE_PX = 0.5;
inline double boxTolerance(double zoom) { return BOX_TOLERANCE_MM > BOX_TOLERANCE_PX / zoom ? BOX_TOLERANCE_MM : BOX_TOLERANCE_PX / zoom; }
// Of the pixels inked in either picture, the share whose grey levels differ by more than a
// quarter of the range. Anti-aliased edges of the same shapes drawn by two rasterisers differ
// there by up to half a pixel of coverage, which is all a correctly placed page shows: at most
// 0.21 on the pages of test_canvas_print_match (0.10 at zoom 1, 0.21 at zoom 2, 0.02 at zoom 4).
// A misplaced, resized or turned element differs in most of its ink: 0.33 to 0.51 on the same
// pages before the canvas followed the page's rules.
inline constexpr double PAGE_DIFFERENCE_LIMIT = 0.25;

struct ElementMatch {
  std::string id;
  MmBox printed, canvas;
  double worst = 0;  // the largest edge difference, mm
};
struct PrintComparison {
  PageDifference page;
  std::vector<ElementMatch> elements;  // every element's (and the watermark's) ink box, when asked for
  std::string error;                   // rendering the PDF failed
};
// The canvas as it is drawn now against `pdf` (the export of `doc`) rendered at the canvas's
// zoom. With `boxes`, the ink of each element is measured in its canvas box widened by `margin`
// mm (elements must lie further apart than that). `dumpStem`: also writes both pictures there.
PrintComparison comparePrint(ui::PageCanvas& canvas, const document::TemplateDocument& doc,
                             const std::vector<std::uint8_t>& pdf, bool boxes, double margin = 6,
                             const std::string& dumpStem = {});

}  // namespace linewright::testing
