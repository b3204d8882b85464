// The tracer's exact output on a fixed set of pictures, pinned by SHA-256. Any change to how the
// tracer works inside (speed, memory) must leave these bytes alone; a change meant to alter the
// drawing updates the digests in the same commit and says why.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QImage>
#include <functional>
#include <ostream>
#include <string>

#include "src/trace/color_tracer.h"
#include "trace/trace_test_images.h"

namespace linewright::engine::trace {
namespace {

// One pinned case: a picture maker, an optional square document size and the expected digest of
// the SVG text.
struct DigestCase {
  const char* name;
  std::function<QImage()> make;
  int documentSide;  // 0: the picture's own size; else the square document the paths are scaled to
  // Lowercase hex, since QByteArray::toHex writes lowercase and the comparison is a plain string
  // match.
  const char* sha256;
};

// Single-colour picture of any size; the one_pixel, column and row cases use it.
QImage filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGBA8888);
  image.fill(colour);
  return image;
}

// Alternating one-pixel squares: an odd x + y is white, so (0,0) is black and every pixel differs
// from its four neighbours.
QImage checker(int side) {
  QImage image(side, side, QImage::Format_RGBA8888);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) image.setPixelColor(x, y, (x + y) % 2 ? QColor(Qt::white) : QColor(Qt::black));
  return image;
}

// Found by gtest through argument-dependent lookup, so failure output names the case instead of
// dumping the struct's bytes.
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.name; }

class TracerOutput : public ::testing::TestWithParam<DigestCase> {};

// Traces each picture the way the library is called, hashes the output and compares it with the
// pinned digest.
TEST_P(TracerOutput, KeepsItsExactBytes) {
  const DigestCase& c = GetParam();
  const QImage rgba = c.make().convertToFormat(QImage::Format_RGBA8888);
  const RgbaView view{rgba.width(), rgba.height(), rgba.constBits(), std::size_t(rgba.bytesPerLine())};
  // A side of 0 takes the single-argument overload; otherwise the same value is passed as both
  // document width and height, e.g. black_white_scaled traces a 400-pixel picture into a 1000 by
  // 1000 document.
  const std::string svg = c.documentSide > 0 ? traceToSvg(view, c.documentSide, c.documentSide) : traceToSvg(view);
  // The hash covers every byte, so a change of whitespace, number formatting or path order alters
  // it as surely as a change of shape.
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(svg), QCryptographicHash::Sha256).toHex();
  // The SVG size in the message hints whether a mismatching output grew or shrank.
  EXPECT_EQ(digest.toStdString(), c.sha256) << c.name << ": " << svg.size() << " bytes";
}

// Cases span the flat logos, larger sizes of the same generators, seeded speckles of uneven sizes,
// one-pixel-wide and one-pixel-high pictures and a full checkerboard.
INSTANTIATE_TEST_SUITE_P(
    Pictures, TracerOutput,
    ::testing::Values(
        DigestCase{"shapes", testing::shapesLogo, 0,
                   "64c048bfd36fdd5201abcf8cc5a4266e76035e5fc0539ba93be02f1acd980ebe"},
        DigestCase{"strokes", testing::strokesLogo, 0,
                   "e72da27f9d54ca5b2f46dc111c2666db6afff3f492257ad49fe05b7df765b771"},
        DigestCase{"ring", testing::ringLogo, 0,
                   "413e3e4c4165c1f22c54b44a4b3f79e811043fc865237810672ca399ca543ee1"},
        DigestCase{"transparent", testing::transparentLogo, 0,
                   "955401b6a198190cb657da0916c7c25b5c43392e2446a02787b83c79cf98427c"},
        DigestCase{"four_colour_256", [] { return testing::fourColourLogo(256); }, 0,
                   "84f9054606ae0b6a99d27f9e0019ff4a0eaac9e4afbcab0c19cd5d87ec9495f3"},
        DigestCase{"four_colour_512", [] { return testing::fourColourLogo(512); }, 0,
                   "2f8f56171e30082f10b2a0c5c9418f6250e4ab377eb57b4a0568dba613e56c9b"},
        DigestCase{"black_white_1000", [] { return testing::blackWhiteLogo(1000); }, 0,
                   "fee3f09da5d9a14d6bf14c7e1aa8c105ac7fb7c538a10170a8b72c3fdb3d74d2"},
        DigestCase{"black_white_scaled", [] { return testing::blackWhiteLogo(400); }, 1000,
                   "d56308cfa40bb8d8f7c56d10456e083d3596ec7674fc7692995693c2c51bbff5"},
        DigestCase{"many_colour_600", [] { return testing::manyColourLogo(600); }, 0,
                   "60762cbc4e8a85b06ef1d7eeb578e706a300e75c20694116ef62978042691d84"},
        DigestCase{"many_colour_2000", [] { return testing::manyColourLogo(2000); }, 0,
                   "0b39c8cf6d8d38ea4df44136d87ba82848ef9e8d4ad5f75c0d053f8aad60c752"},
        DigestCase{"speckled_1", [] { return testing::speckledLogo(300, 200, 1); }, 0,
                   "8b57d6e6899dd84925821c3db0dfa76c1988a742936375350850248d84411b70"},
        DigestCase{"speckled_2", [] { return testing::speckledLogo(97, 311, 2); }, 0,
                   "f75349f6644ebab0fd15a0d280cf9f30a5e1d2636e741bc919b5e448c425aa59"},
        DigestCase{"speckled_3", [] { return testing::speckledLogo(640, 48, 3); }, 0,
                   "db304852670d2510c7524a7437f64f48cf4968637fe414a42fa73aab2a7b7d8e"},
        DigestCase{"one_pixel", [] { return filled(1, 1, QColor(10, 200, 30)); }, 0,
                   "5d5b1b7c6116bdee20c61f0136ccad2cfce405d2d3bcd4a8932bf5e4b3768674"},
        DigestCase{"column", [] { return filled(1, 300, QColor(0, 0, 0)); }, 0,
                   "8e02b3b88a1f70f5ed883b0fcd021c2ccb5eb41b852648b775b38241fc640a62"},
        DigestCase{"row", [] { return filled(300, 1, QColor(255, 0, 0)); }, 0,
                   "3aa72abf02a5dbd73edf49a9281c136c5413ddc7080d8658bb9f532b610388be"},
        DigestCase{"checker_32", [] { return checker(32); }, 0,
                   "4749db2f06546f05bb72263e8242b8ad4124fbd8a6310c12f1bcd716dfd66ea5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace linewright::engine::trace
