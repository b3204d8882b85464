#pragma once
// What a page prints over a square of it, as plain records in print order: pictures laid into the
// square and filled outlines (the glyphs of texts and of the watermark). The in-place scan verdict
// builds them; the picture module draws them.

#include <cstdint>
#include <variant>
#include <vector>

#include "src/image/raster.h"

namespace linewright::engine {

// Pixels of the square from its top-left corner, y downwards.
struct SquarePoint {
  double x = 0;
  double y = 0;
};

// One step of an outline: Move starts a contour at `to`; Line, Quad (control c1) and Cubic
// (controls c1, c2) continue it to `to`; Close ends it.
struct OutlineStep {
  enum class Kind : std::uint8_t { Move, Line, Quad, Cubic, Close };
  Kind kind = Kind::Move;
  SquarePoint c1, c2, to;
};

// `raster` stretched over the rectangle with its top-left corner at (x, y) and width x height
// pixels of the square (it may reach past the square's edges).
struct SquarePicture {
  const Raster* raster = nullptr;  // grey (1), grey and alpha (2), RGB (3) or straight RGBA (4); borrowed
  double x = 0, y = 0, width = 0, height = 0;
};

// Outlines filled in one colour with the non-zero winding rule, anti-aliased. `multiply`: the colour
// multiplies what lies below (it can only darken), as the page prints its watermark.
struct SquareShape {
  std::vector<OutlineStep> outline;
  std::uint8_t red = 0, green = 0, blue = 0;
  bool multiply = false;
};

using SquareLayer = std::variant<SquarePicture, SquareShape>;

}  // namespace linewright::engine
