#pragma once
// Logos for the tracer benchmark and the measures used to compare tracers.

#include <QImage>
#include <QString>

#include "trace/trace_test_images.h"

namespace linewright::bench {

// The benchmark logos are the tests' own, so the tests pin the output the benchmark times.
using testing::blackWhiteLogo;
using testing::fourColourLogo;
using testing::manyColourLogo;

// Renders an SVG file into an image of `size` (the drawing scaled to fill it); null when unreadable.
QImage renderSvgFile(const QString& path, QSize size);

struct Fidelity {
  double meanIou = 0;      // area-weighted over the source colours covering >= 0.1 % of the picture
  double worstIou = 1;     // smallest of those
  double colourError = 0;  // mean absolute channel difference over white, 0..1
};
Fidelity compare(const QImage& source, const QImage& rendered);

}  // namespace linewright::bench
