// The traced SVG, drawn again by Qt Svg, must reproduce the flat-colour logo it came from.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <functional>

#include "src/trace/color_tracer.h"
#include "trace/trace_test_images.h"

namespace linewright::engine::trace {
namespace {

using testing::compare;
using testing::renderSvg;

// The converted copy must stay alive during traceToSvg because the view only points at its bits;
// bytesPerLine is passed as the stride so padded rows are read correctly.
std::string trace(const QImage& image) {
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  return traceToSvg(RgbaView{rgba.width(), rgba.height(), rgba.constBits(), std::size_t(rgba.bytesPerLine())});
}

struct LogoCase {
  const char* name;
  std::function<QImage()> make;
};

class TracedLogo : public ::testing::TestWithParam<LogoCase> {};

TEST_P(TracedLogo, RasterisedBackMatchesEveryColourRegion) {
  const QImage source = GetParam().make();
  const std::string svg = trace(source);
  const QImage rendered = renderSvg(svg);
  ASSERT_FALSE(rendered.isNull()) << svg.substr(0, 400);
  // Stops the case before compare if the document's own size differs from the picture's.
  ASSERT_EQ(rendered.size(), source.size());
  const auto f = compare(source, rendered);
  for (const auto& [colour, iou] : f.iou) {
    EXPECT_GE(iou, 0.97) << GetParam().name << ": colour #" << std::hex << colour;
  }
  EXPECT_LT(f.meanColourError, 0.03) << GetParam().name;
  std::printf("[ fidelity ] %-12s worst IoU %.4f, mean colour error %.4f, %zu bytes\n", GetParam().name, f.worstIou,
              f.meanColourError, svg.size());
}

// The name generator makes each case's name the test suffix, so names must be unique and use only
// letters, digits and underscores, as four_colour does.
INSTANTIATE_TEST_SUITE_P(FlatColourLogos, TracedLogo,
                         ::testing::Values(LogoCase{"shapes", testing::shapesLogo},
                                           LogoCase{"strokes", testing::strokesLogo},
                                           LogoCase{"ring", testing::ringLogo},
                                           LogoCase{"transparent", testing::transparentLogo},
                                           LogoCase{"four_colour", [] { return testing::fourColourLogo(256); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linewright::engine::trace
