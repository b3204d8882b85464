#pragma once
// The QR styling choices as enums, and their names as template files and engine payloads spell
// them. Inside the program a choice is its enum; a name is read or written only where a file or a
// payload is. Header-only, so the document reads and writes the same names as the engine.

#include <optional>
#include <string>
#include <string_view>

#include "src/payload/template_data.h"
#include "src/qr/qr_encoder.h"

namespace linewright::engine {

enum class ModuleShape { Square, Rounded, Circle, Dots, Diamond, Squircle };
enum class CornerStyle { Square, Rounded, Diamond, Circle };

// "L", "M", "Q", "H".
constexpr std::string_view qrLevelName(QrLevel level) {
  switch (level) {
    case QrLevel::L: return "L";
    case QrLevel::M: return "M";
    case QrLevel::Q: return "Q";
    case QrLevel::H: return "H";
  }
  return "M";
}
// Exactly "L", "M", "Q" or "H"; none otherwise.
constexpr std::optional<QrLevel> qrLevelFromName(std::string_view name) {
  if (name == "L") return QrLevel::L;
  if (name == "M") return QrLevel::M;
  if (name == "Q") return QrLevel::Q;
  if (name == "H") return QrLevel::H;
  return std::nullopt;
}

// "square", "rounded", "circle", "dots", "diamond", "squircle".
constexpr std::string_view moduleShapeName(ModuleShape shape) {
  switch (shape) {
    case ModuleShape::Square: return "square";
    case ModuleShape::Rounded: return "rounded";
    case ModuleShape::Circle: return "circle";
    case ModuleShape::Dots: return "dots";
    case ModuleShape::Diamond: return "diamond";
    case ModuleShape::Squircle: return "squircle";
  }
  return "square";
}
// Exactly one of the six names, or "circles" (another name for "circle"); none otherwise.
constexpr std::optional<ModuleShape> moduleShapeFromName(std::string_view name) {
  for (ModuleShape s : {ModuleShape::Square, ModuleShape::Rounded, ModuleShape::Circle, ModuleShape::Dots,
                        ModuleShape::Diamond, ModuleShape::Squircle}) {
    if (name == moduleShapeName(s)) return s;
  }
  if (name == "circles") return ModuleShape::Circle;
  return std::nullopt;
}

// "square", "rounded", "diamond", "circle".
constexpr std::string_view cornerStyleName(CornerStyle style) {
  switch (style) {
    case CornerStyle::Square: return "square";
    case CornerStyle::Rounded: return "rounded";
    case CornerStyle::Diamond: return "diamond";
    case CornerStyle::Circle: return "circle";
  }
  return "square";
}
// Exactly one of the four names; none otherwise.
constexpr std::optional<CornerStyle> cornerStyleFromName(std::string_view name) {
  for (CornerStyle s : {CornerStyle::Square, CornerStyle::Rounded, CornerStyle::Diamond, CornerStyle::Circle}) {
    if (name == cornerStyleName(s)) return s;
  }
  return std::nullopt;
}

// "horizontal", "vertical", "diagonal".
constexpr std::string_view gradientDirectionName(GradientDirection direction) {
  switch (direction) {
    case GradientDirection::Horizontal: return "horizontal";
    case GradientDirection::Vertical: return "vertical";
    case GradientDirection::Diagonal: return "diagonal";
  }
  return "horizontal";
}
// Exactly one of the three names; none otherwise.
constexpr std::optional<GradientDirection> gradientDirectionFromName(std::string_view name) {
  for (GradientDirection d : {GradientDirection::Horizontal, GradientDirection::Vertical, GradientDirection::Diagonal}) {
    if (name == gradientDirectionName(d)) return d;
  }
  return std::nullopt;
}

// The renderer's reading of a payload's text, which forgives letter case: ASCII letters lower-cased,
// then matched; anything unknown is square. A shape reads "circles" as "circle"; a corner style does not.
inline std::string lowerAsciiName(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}
inline ModuleShape parseModuleShape(std::string_view shape) {
  return moduleShapeFromName(lowerAsciiName(shape)).value_or(ModuleShape::Square);
}
inline CornerStyle parseCornerStyle(std::string_view style) {
  return cornerStyleFromName(lowerAsciiName(style)).value_or(CornerStyle::Square);
}
inline CornerStyle parseCornerStyle(const std::optional<std::string>& style) {
  return style ? parseCornerStyle(std::string_view(*style)) : CornerStyle::Square;
}

}  // namespace linewright::engine
