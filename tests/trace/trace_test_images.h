#pragma once
// Generated flat-colour logos and the measures that compare a traced SVG with its source.

#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace linewright::testing {

// Flat-colour logos drawn without anti-aliasing (format RGBA8888).
QImage shapesLogo();           // rectangles, a disc, a triangle on white
QImage strokesLogo();          // letter-like strokes of a few pixels width on white
QImage ringLogo();             // a ring whose hole shows the white background, plus an inner dot
QImage transparentLogo();      // a badge with a see-through hole on a transparent background
QImage fourColourLogo(int side);  // four flat colours, side x side pixels
QImage manyColourLogo(int side);  // gradient band, anti-aliased shapes in 48 colours, side x side
QImage blackWhiteLogo(int side);  // black shapes on white, no anti-aliasing, side x side
// Blocks, single pixels and short lines in near and far colours and see-through pixels, from `seed`.
QImage speckledLogo(int width, int height, std::uint32_t seed);
// Black and white squares of `cell` pixels, side x side, one bit per pixel (Format_Mono).
QImage checkerboard(int side, int cell);

std::vector<std::uint8_t> encodePng(const QImage& image);

// Renders SVG text with Qt Svg at the document's own size; null image when it does not parse.
QImage renderSvg(const std::string& svg);

struct Fidelity {
  std::map<QRgb, double> iou;      // per source colour (0 = see-through): intersection over union
  double worstIou = 1.0;
  double meanColourError = 0.0;    // mean absolute channel difference over white, 0..1
};

// Compares a rendering with its source: every rendered pixel goes to the nearest source colour
// (alpha below 128 counts as see-through).
Fidelity compare(const QImage& source, const QImage& rendered);

}  // namespace linewright::testing
