#pragma once
// Page geometry shared by every drawing step: single-precision arithmetic in the engine's points.
// The page's own sides come from geometry::pageBox (src/geometry/print_geometry.h).

#include <cstdint>
#include <string>

#include "src/core/units.h"
#include "src/geometry/ruling_layout.h"

namespace linewright::engine::pdf {

inline constexpr float PT_PER_MM = units::PT_PER_MM_F;  // the engine's own factor
inline constexpr float LINE_WIDTH_PT = 0.5f;
// Hand-made payloads can ask for spacings far below anything writable; beyond this many
// lines the page would be a solid block of ink, so the ruling stops there.
inline constexpr std::uint64_t MAX_RULED_LINES = geometry::MAX_RULED_ROWS;

// Points (engine factor) to the millimetres handed to the writer.
inline float pointsToMm(float points) { return points / PT_PER_MM; }

// Shortest decimal text that reads back as the same float ("257.5", "257").
std::string shortestFloatText(float value);

}  // namespace linewright::engine::pdf
