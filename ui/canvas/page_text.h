#pragma once
// Page text on screen, glyph for glyph as the PDF prints it: the engine lays the text out (the
// fallback chain, the bidirectional algorithm, shaping) and its glyphs are drawn from the same
// font files at the same places. No system font stands in for a missing character.

#include <QColor>
#include <QPointF>
#include <memory>
#include <string>

class QPainter;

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

// Draws `layout` with its baseline starting at `baselineStart`, one em being `emPixels` pixels.
void drawPageText(QPainter& p, const engine::pdf::TextLayout& layout, QPointF baselineStart, double emPixels,
                  const QColor& colour);

// Each glyph drawn by drawPageText(): the face's file name, the glyph id and where its origin
// lies relative to the baseline start, in ems. For tests that compare the screen with the PDF.
struct PlacedGlyph {
  std::string face;
  unsigned glyph = 0;
  double x = 0, y = 0;  // y downwards
};
std::vector<PlacedGlyph> placedGlyphs(const engine::pdf::TextLayout& layout);

}  // namespace linewright::ui
