#pragma once
// Page content operators. Coordinates are given in millimetres and written in points
// with the writer's factor; widths and font sizes are given in points.

#include <string>
#include <string_view>

#include "src/core/units.h"

namespace linewright::engine::pdf {

// The writer's millimetre-to-point factor.
inline constexpr double WRITER_PT_PER_MM = units::PDF_WRITER_PT_PER_MM;

class ContentStream {
 public:
  static double toPoints(double mm) { return mm * WRITER_PT_PER_MM; }

  // Colour components 0..1.
  void setStrokeRgb(double r, double g, double b);
  void setFillRgb(double r, double g, double b);
  void setLineWidth(double points);
  void moveTo(double xMm, double yMm);
  void lineTo(double xMm, double yMm);
  void stroke();
  void saveState();
  void restoreState();
  // Appends operators as they are, followed by a newline.
  void raw(std::string_view ops);

  const std::string& text() const { return m_text; }
  std::string& text() { return m_text; }

 private:
  std::string m_text;
};

}  // namespace linewright::engine::pdf
