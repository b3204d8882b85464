#pragma once
// Page geometry shared by every drawing step: A4 portrait, single-precision arithmetic.

#include <cstdint>
#include <string>

#include "src/core/units.h"

namespace linewright::engine::pdf {

inline constexpr float PT_PER_MM = units::PT_PER_MM_F;  // the engine's own factor
inline constexpr float PAGE_WIDTH_MM = 210.0f;
inline constexpr float PAGE_HEIGHT_MM = 297.0f;
inline constexpr float PAGE_HEIGHT_PT = 841.89105f;   // 297 x 2.83465
inline constexpr float PAGE_WIDTH_PT = 595.2765f;     // 210 x 2.83465
inline constexpr float LINE_WIDTH_PT = 0.5f;
// Hand-made payloads can ask for spacings far below anything writable; beyond this many
// lines the page would be a solid block of ink, so the ruling stops there.
inline constexpr std::uint64_t MAX_RULED_LINES = 2000;

// Points (engine factor) to the millimetres handed to the writer.
inline float pointsToMm(float points) { return points / PT_PER_MM; }

// Shortest decimal text that reads back as the same float ("257.5", "257").
std::string shortestFloatText(float value);

// The line count for `height` points of ruled area at `spacing` points:
// truncated toward zero, 0 for negative, NaN or non-positive spacing, at most MAX_RULED_LINES.
std::uint64_t ruledLineCount(float height, float spacing);

}  // namespace linewright::engine::pdf
