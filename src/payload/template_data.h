#pragma once
// The engine's payload records: what a caller sends to describe one template.
// Lengths are millimetres, font sizes points, positions from the content area's lower-left corner.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/payload/page_format.h"

namespace linewright::engine {

// Immutable, shared encoded file bytes (images, logos); null means "none".
using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
inline Bytes makeBytes(std::vector<std::uint8_t> data) {
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(data));
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Margins {
  double top = 0, bottom = 0, left = 0, right = 0;
  friend bool operator==(const Margins&, const Margins&) = default;
};

struct Position {
  double x = 0, y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct TextElement {
  std::string text;
  std::string font;
  double font_size = 0;  // points
  Rgb color;
  Position position;  // left end of the baseline
};

struct ImageElement {
  Bytes image_data;              // whole encoded file, format told from content
  std::optional<double> width;   // mm
  std::optional<double> height;  // mm
  Position position;             // lower-left corner
};

struct Watermark {
  std::string text;
  double font_size = 0;  // points
  Rgb color;
  double opacity = 0;  // 0..1
  double angle = 0;    // degrees
};

enum class GradientDirection { Horizontal, Vertical, Diagonal };

struct GradientOptions {
  Rgb start_color;
  Rgb end_color;
  GradientDirection direction = GradientDirection::Horizontal;
};

struct QRCodeOptions {
  std::string data;
  std::uint32_t size = 0;  // side length in pixels at 96 per inch
  Rgb foreground_color;
  Rgb background_color;
  std::string error_correction;
  std::string shape;
  std::optional<GradientOptions> foreground_gradient;
  Bytes logo_data;  // encoded raster image, null when none
  std::optional<float> logo_size_ratio;
  std::optional<std::uint8_t> transparency;  // percent
  std::optional<std::string> corner_style;
  std::optional<bool> logo_vectorized;
  std::optional<std::string> logo_vector_data;  // SVG text
};

struct QRCodeElement {
  QRCodeOptions options;
  Position position;  // lower-left corner
};

struct TemplateData {
  PageSize page_size = PageSize::A4;
  Ruling ruling;
  double line_spacing = 0;  // mm
  Margins margins;
  std::optional<double> line_start_offset;  // mm, none counts as 0
  std::optional<double> line_end_offset;    // mm, none counts as 0
  std::vector<QRCodeElement> qr_codes;
  std::vector<TextElement> text_elements;
  std::vector<ImageElement> image_elements;
  std::optional<Watermark> watermark;
};

}  // namespace linewright::engine
