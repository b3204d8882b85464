#pragma once
// Page text on screen, glyph for glyph as the PDF prints it: the engine lays the text out (the
// fallback chain, the bidirectional algorithm, shaping) and its glyphs are drawn from the same
// font files at the same places. No system font stands in for a missing character.

#include <QPainterPath>
#include <memory>
#include <string>

namespace linewright::engine::pdf {
struct TextLayout;
}

namespace linewright::ui {

// The layout of `text` in the `font` value of a text element, kept for later paints; null when a
// font file the text needs cannot be read (the caller draws with screenFont() then).
std::shared_ptr<const engine::pdf::TextLayout> pageTextLayout(const std::string& font, const std::string& text);

// Extents of a layout in pixels for an em of `emPixels`: the advance of the whole line, and the
// ascent and descent (positive downwards) of its first face.
struct PageTextExtent {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
};
PageTextExtent pageTextExtent(const engine::pdf::TextLayout& layout, double emPixels);

// The outlines of `layout`'s glyphs, unhinted, the baseline starting at (0, 0), y downwards, one
// em being `emPixels` pixels: filled, they fall where the page's glyphs fall at any size and zoom.
QPainterPath pageTextOutline(const engine::pdf::TextLayout& layout, double emPixels);

}  // namespace linewright::ui
