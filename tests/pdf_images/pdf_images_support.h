#pragma once
// Building pages with pictures and reading them back with qpdf and poppler.

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "src/payload/template_data.h"

namespace linewright::testing {

inline constexpr double PT_PER_MM = 2.834646;  // the writer's factor, as the file holds it
inline constexpr double MARGIN = 20.0;

// A page with 20 mm margins and no ruled lines.
engine::TemplateData emptyPage();
// Builds the page, fails the test on a build error or any qpdf complaint; empty on failure.
std::vector<std::uint8_t> buildChecked(const engine::TemplateData& page);
// The build's error text, or "" when it succeeded.
std::string buildError(const engine::TemplateData& page);

std::vector<std::uint8_t> encodeQImage(const QImage& image, const char* format, int quality = -1);
// A picture of width x height: left half red, right half blue, opaque.
QImage twoColourPicture(int width, int height);

struct ImageRow {
  std::string type;  // "image" or "smask"
  int width = 0, height = 0;
  std::string colour;  // "rgb", "gray"
  int object = 0;
  int xPpi = 0, yPpi = 0;  // pixels per inch at the drawn size, as pdfimages rounds them
};
// pdfimages -list; poppler's syntax complaints go to `problems`.
std::vector<ImageRow> pdfImagesList(const std::vector<std::uint8_t>& pdf, std::string* problems);

struct ImageDraw {
  double a = 0, d = 0, e = 0, f = 0;  // the cm matrix: width, height, x, y in points
  std::string name;                   // "Im1"
};
// Every "a 0 0 d e f cm /Name Do" in the page content as qpdf decodes it.
std::vector<ImageDraw> imageDraws(const std::vector<std::uint8_t>& pdf);

// The page rendered by pdftoppm at `dpi` as RGB; null image on failure.
QImage renderPage(const std::vector<std::uint8_t>& pdf, int dpi, std::string* problems);

}  // namespace linewright::testing
