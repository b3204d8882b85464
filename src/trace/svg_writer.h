#pragma once
// Writes traced layers as an SVG 1.1 document.

#include <string>
#include <vector>

#include "src/trace/spline_fitter.h"
#include "src/trace/tracer_settings.h"

namespace linewright::engine::trace {

// `value` rounded to `decimals` (0..6) places, without trailing zeros or a negative zero:
// 1.5 -> "1.5", 2.0 -> "2", -0.001 -> "0".
std::string formatCoordinate(double value, int decimals);

// "#RRGGBB", upper-case hex digits.
std::string hexColor(Rgb color);

// Collects one path element per layer; the document's size is the picture's size in pixels.
class SvgWriter {
 public:
  // Every coordinate is multiplied by scaleX, scaleY (> 0) before it is written: a reduced
  // copy of a picture traced into the document of the whole picture.
  SvgWriter(int width, int height, int decimals, double scaleX = 1.0, double scaleY = 1.0);

  // Adds a layer drawn above those added before: every closed curve becomes one sub-path of a
  // single path element, coordinates relative to the first curve's start, which goes into the
  // element's translate(). Curves without segments are skipped; no curves, no element.
  void addLayer(const std::vector<std::vector<CubicSegment>>& curves, Rgb fill);

  std::string finish();

 private:
  int m_decimals;
  double m_scaleX, m_scaleY;
  std::string m_text;
};

}  // namespace linewright::engine::trace
