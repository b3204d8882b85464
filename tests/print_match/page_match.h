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

// The page part of the canvas as drawn now (selection and hover as they are), RGB, 210z x 297z px.
QImage canvasPage(ui::PageCanvas& canvas);
// The PDF's page rendered by pdftoppm at z pixels per mm, RGB; null on failure.
QImage pdfPage(const std::vector<std::uint8_t>& pdf, double zoom, std::string* problems);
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

}  // namespace linewright::testing
