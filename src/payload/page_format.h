#pragma once
// The paper a template prints on and how its writing lines are ruled. Shared by the engine's
// payload, the template file and the window. Lengths in millimetres, line weights in points,
// colours RGB 0..255. Every default is what a page without these settings has always printed:
// A4, ruled lines, black, 0.5 pt, solid, no margin rule.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace linewright::engine {

// Portrait page sizes.
enum class PageSize { A4, Letter, Legal, A5, B5 };
inline constexpr std::array<PageSize, 5> PAGE_SIZES = {PageSize::A4, PageSize::Letter, PageSize::Legal,
                                                       PageSize::A5, PageSize::B5};

struct PageDimensions {
  double width = 210, height = 297;  // mm
  friend bool operator==(const PageDimensions&, const PageDimensions&) = default;
};

// A4 210 x 297, US Letter 215.9 x 279.4, US Legal 215.9 x 355.6, A5 148 x 210, B5 (JIS) 182 x 257.
constexpr PageDimensions pageDimensions(PageSize size) {
  switch (size) {
    case PageSize::Letter: return {215.9, 279.4};
    case PageSize::Legal: return {215.9, 355.6};
    case PageSize::A5: return {148, 210};
    case PageSize::B5: return {182, 257};
    case PageSize::A4: break;
  }
  return {210, 297};
}

// The name in template files, payloads and on the command line: "a4", "letter", "legal", "a5", "b5".
constexpr std::string_view pageSizeName(PageSize size) {
  switch (size) {
    case PageSize::Letter: return "letter";
    case PageSize::Legal: return "legal";
    case PageSize::A5: return "a5";
    case PageSize::B5: return "b5";
    case PageSize::A4: break;
  }
  return "a4";
}

// The size of that name (exact, lower case); nullopt for any other text.
constexpr std::optional<PageSize> pageSizeFromName(std::string_view name) {
  for (PageSize size : PAGE_SIZES)
    if (pageSizeName(size) == name) return size;
  return std::nullopt;
}

// Ruled lines (one per spacing); dots at the spacing in both directions; a squared grid at the
// spacing; handwriting practice (groups of a solid baseline, a dashed midline and a solid top line).
enum class RulingKind { Lines, DotGrid, SquaredGrid, Handwriting };
inline constexpr std::array<RulingKind, 4> RULING_KINDS = {RulingKind::Lines, RulingKind::DotGrid,
                                                           RulingKind::SquaredGrid, RulingKind::Handwriting};
// File names: "lines", "dots", "squares", "handwriting".
constexpr std::string_view rulingKindName(RulingKind kind) {
  switch (kind) {
    case RulingKind::DotGrid: return "dots";
    case RulingKind::SquaredGrid: return "squares";
    case RulingKind::Handwriting: return "handwriting";
    case RulingKind::Lines: break;
  }
  return "lines";
}
constexpr std::optional<RulingKind> rulingKindFromName(std::string_view name) {
  for (RulingKind kind : RULING_KINDS)
    if (rulingKindName(kind) == name) return kind;
  return std::nullopt;
}

enum class LineStyle { Solid, Dashed, Dotted };
inline constexpr std::array<LineStyle, 3> LINE_STYLES = {LineStyle::Solid, LineStyle::Dashed, LineStyle::Dotted};
// File names: "solid", "dashed", "dotted".
constexpr std::string_view lineStyleName(LineStyle style) {
  switch (style) {
    case LineStyle::Dashed: return "dashed";
    case LineStyle::Dotted: return "dotted";
    case LineStyle::Solid: break;
  }
  return "solid";
}
constexpr std::optional<LineStyle> lineStyleFromName(std::string_view name) {
  for (LineStyle style : LINE_STYLES)
    if (lineStyleName(style) == name) return style;
  return std::nullopt;
}

struct RulingColor {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const RulingColor&, const RulingColor&) = default;
};

inline constexpr double MIN_LINE_WEIGHT_PT = 0.25, MAX_LINE_WEIGHT_PT = 2.0, DEFAULT_LINE_WEIGHT_PT = 0.5;
inline constexpr RulingColor DEFAULT_MARGIN_RULE_COLOR{0xe8, 0xa0, 0xa8};
inline constexpr double DEFAULT_MARGIN_RULE_DISTANCE_MM = 20;

// A vertical line down the content area at `distance` from its left edge, over any ruling.
struct MarginRule {
  bool enabled = false;
  double distance = DEFAULT_MARGIN_RULE_DISTANCE_MM;  // mm from the content area's left edge
  RulingColor color = DEFAULT_MARGIN_RULE_COLOR;
  friend bool operator==(const MarginRule&, const MarginRule&) = default;
};

struct Ruling {
  RulingKind kind = RulingKind::Lines;
  RulingColor color;                      // black
  double weight = DEFAULT_LINE_WEIGHT_PT;  // pt, 0.25..2; a dot's diameter comes from it
  LineStyle style = LineStyle::Solid;
  MarginRule marginRule;
  friend bool operator==(const Ruling&, const Ruling&) = default;
  // True for the look every page had before rulings existed (nothing of it is written to files).
  bool isDefault() const { return *this == Ruling{}; }
};

}  // namespace linewright::engine
