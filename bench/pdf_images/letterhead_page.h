#pragma once
// The benchmark's letterhead page: 4 QR codes (one raster logo, one vector logo), 6 text
// elements in 3 custom families, 2 photos of 3000 x 2000 pixels at automatic size, a watermark.

#include <cstdint>
#include <string>
#include <vector>

#include "src/payload/template_data.h"

namespace linewright::bench {

struct LetterheadInputs {
  std::vector<std::uint8_t> photo1, photo2;  // JPEG files
  std::vector<std::uint8_t> logoPng;         // RGBA PNG
  std::string logoSvg;                       // traced from logoPng
};

// Generated photos (JPEG quality 85) and logo; the SVG comes from the tracer.
LetterheadInputs makeInputs();
// Writes photo1.jpg, photo2.jpg, logo.png, logo.svg into `dir`; false on any failure.
bool writeInputs(const LetterheadInputs& inputs, const std::string& dir);
// Reads the four files back; empty members on failure.
LetterheadInputs readInputs(const std::string& dir);

engine::TemplateData letterheadPage(const LetterheadInputs& inputs);

}  // namespace linewright::bench
