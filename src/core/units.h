#pragma once
// The unit factors of the page, each written once. Everything that turns millimetres into points
// or pixels (the PDF build, the canvas, the editors, the placement search) takes them from here.

namespace linewright::units {

inline constexpr double MM_PER_INCH = 25.4;
// Screen pixels per millimetre at 96 per inch: QR code sizes, a picture's natural size.
inline constexpr double PX_PER_MM = 3.779527559;
// PDF points (1/72 inch) per millimetre: a font size in points as a length on the page.
inline constexpr double PDF_PT_PER_MM = 72.0 / MM_PER_INCH;
// The page builder's own factor for margins, lines and element positions, a rounding of
// PDF_PT_PER_MM that the printed page has always used; the canvas shows font sizes with it too.
inline constexpr double PT_PER_MM = 2.83465;

// The PDF writer's factor for the coordinates it writes: PDF_PT_PER_MM to seven digits, as every
// page has been written (their bytes are compared release to release).
inline constexpr double PDF_WRITER_PT_PER_MM = 2.834646;
// Millimetres per point in the placement search's footprint estimates (25.4 / 72 to six digits).
inline constexpr double MM_PER_PT_ESTIMATE = 0.352778;

// The same in single precision, for the page builder's float arithmetic.
inline constexpr float PX_PER_MM_F = static_cast<float>(PX_PER_MM);
inline constexpr float PT_PER_MM_F = static_cast<float>(PT_PER_MM);

}  // namespace linewright::units
