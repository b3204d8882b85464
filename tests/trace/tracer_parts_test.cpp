// The tracer's stages on small hand-made pictures, and the shape of the SVG it writes.

#include <gtest/gtest.h>

#include <algorithm>

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "src/trace/color_layers.h"
#include "src/trace/color_tracer.h"
#include "src/trace/outline_walker.h"
#include "src/trace/path_smoothing.h"
#include "src/trace/svg_writer.h"
#include "trace/trace_test_images.h"

namespace linewright::engine::trace {
namespace {

// The view borrows the image's bits without converting them: the image must already be RGBA8888
// and must outlive every use of the view.
RgbaView viewOf(const QImage& image) {
  return {image.width(), image.height(), image.constBits(), std::size_t(image.bytesPerLine())};
}

// The converted temporary lives until the end of the full expression, so the view's pointer stays
// valid for the whole traceToSvg call.
std::string trace(const QImage& image) { return traceToSvg(viewOf(image.convertToFormat(QImage::Format_RGBA8888))); }

QImage filled(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGBA8888);
  image.fill(colour);
  return image;
}

// QRect's right() and bottom() are inclusive (left + width - 1), so these loops paint exactly
// width by height pixels; QRect(10, 10, 4, 4) covers x and y from 10 to 13.
void paintRect(QImage& image, QRect rect, QColor colour) {
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) image.setPixelColor(x, y, colour);
}

// A one-layer picture from rows of '#' (in the layer) and '.' (outside): the runs are the
// stretches of one character, the layer's chain links those of '#'.
ColorLayers maskLayer(const std::vector<std::string>& rows) {
  ColorLayers layers;
  // Every row must be as long as the first, since pixel indexes are computed as y * width + x.
  layers.width = int(rows[0].size());
  layers.height = int(rows.size());
  ColorLayer layer;
  // Index of the last '#' run linked so far; ~0u means none yet, so the first one becomes the
  // head.
  std::uint32_t previous = ~0u;
  for (int y = 0; y < layers.height; ++y) {
    const std::string& row = rows[std::size_t(y)];
    for (int x = 0; x < layers.width; ++x) {
      if (row[std::size_t(x)] == '#') ++layer.count;
      // A run starts at the beginning of each row and wherever the character changes; a row never
      // continues the previous row's run.
      if (x > 0 && row[std::size_t(x)] == row[std::size_t(x - 1)]) continue;
      const std::uint32_t run = std::uint32_t(layers.runStart.size());
      // runStart holds the linear index of each run's first pixel, for '.' runs as well as '#'
      // runs.
      layers.runStart.push_back(std::uint32_t(y * layers.width + x));
      layers.next.push_back(0);
      // Only '#' runs are linked; '.' runs keep next at 0, and so does the last '#' run.
      if (row[std::size_t(x)] != '#') continue;
      if (previous == ~0u) layer.head = run;
      else layers.next[previous] = run;
      previous = run;
    }
  }
  // Closing entry one past the last pixel, so a run's length is runStart[r + 1] - runStart[r]. For
  // rows "##.." and "..##": runStart is 0, 2, 4, 6, 8, head is 0, next[0] is 3 and count is 4.
  layers.runStart.push_back(std::uint32_t(layers.width * layers.height));
  layers.layers.push_back(layer);
  return layers;
}

// formatCoordinate rounds to the given decimals, with 0.125 going up to 0.13 and 1999.999 carrying
// to 2000, drops trailing zeros and a bare dot, and prints -0.001 as 0 rather than -0.
TEST(CoordinateText, RoundsToTwoDecimalsWithoutTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"},          {2.0, "2"},          {1.5, "1.5"},        {0.05, "0.05"},   {10.1, "10.1"},
               {123.456, "123.46"}, {-3.14159, "-3.14"}, {-0.001, "0"},      {-0.5, "-0.5"},   {1999.999, "2000"},
               {0.125, "0.13"},   {7.004, "7"}};
  for (const auto& c : cases) EXPECT_EQ(formatCoordinate(c.value, 2), c.text) << c.value;
}

// Coordinates are pixel corners: the outer outline encloses the 4 by 4 block (area 16) and the
// hole the 2 by 2 gap (area 4); the opposite signs of the doubled signed area show the hole winds
// the other way.
TEST(Outline, RingGivesAnOuterOutlineAndAnOppositeHole) {
  const ColorLayers layers = maskLayer({"......",  //
                                        ".####.",  //
                                        ".#..#.",  //
                                        ".#..#.",  //
                                        ".####.",  //
                                        "......"});
  OutlineScratch scratch(layers);
  const auto outlines = outlineLayer(layers, layers.layers[0], scratch);
  ASSERT_EQ(outlines.size(), 2u);
  // The order of the two outlines is not pinned, so each is picked by its hole flag.
  const Outline& outer = outlines[0].hole ? outlines[1] : outlines[0];
  const Outline& hole = outlines[0].hole ? outlines[0] : outlines[1];
  EXPECT_FALSE(outer.hole);
  EXPECT_TRUE(hole.hole);
  EXPECT_EQ(doubledSignedArea(outer.points), 2 * 16);
  EXPECT_EQ(doubledSignedArea(hole.points), -2 * 4);
  EXPECT_EQ(outer.points.front(), (PointI{1, 1}));
}

TEST(Outline, ALayerOfEveryPixelIsThePictureEdge) {
  const ColorLayers layers = maskLayer({"###",  //
                                        "###"});
  OutlineScratch scratch(layers);
  const auto outlines = outlineLayer(layers, layers.layers[0], scratch);
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_FALSE(outlines[0].hole);
  // Straight sides carry no points between corners: the 3 by 2 layer gives just four corners,
  // whose doubled signed area, 12, is positive like the outer outline above.
  EXPECT_EQ(outlines[0].points, (std::vector<PointI>{{0, 0}, {3, 0}, {3, 2}, {0, 2}}));
}

TEST(Outline, DiagonalContactDoesNotJoinPieces) {
  // Two squares touching at one corner, and a notch whose opening is one corner wide.
  const ColorLayers layers = maskLayer({"##..",  //
                                        "##..",  //
                                        "..##",  //
                                        "..##"});
  OutlineScratch scratch(layers);
  const auto outlines = outlineLayer(layers, layers.layers[0], scratch);
  // Pixels touching only at a corner are not joined: each 2 by 2 square is its own outer outline
  // of area 4.
  ASSERT_EQ(outlines.size(), 2u);
  for (const Outline& o : outlines) {
    EXPECT_FALSE(o.hole);
    EXPECT_EQ(doubledSignedArea(o.points), 2 * 4);
  }
}

TEST(Outline, PinchedBackgroundStaysOneOuterOutline) {
  // The background pixel at (1,1) reaches the outside only through a corner: it is not a hole.
  const ColorLayers layers = maskLayer({"###",  //
                                        "#.#",  //
                                        "##."});
  OutlineScratch scratch(layers);
  const auto outlines = outlineLayer(layers, layers.layers[0], scratch);
  // One outline enclosing the seven '#' pixels; were (1,1) a hole there would be a second outline.
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_FALSE(outlines[0].hole);
  EXPECT_EQ(doubledSignedArea(outlines[0].points), 2 * 7);
}

TEST(Staircase, OneStepEdgesBecomeADiagonalAndSquaresStay) {
  // A right triangle drawn as a staircase: only the outer corners of the steps survive.
  const std::vector<PointI> stairs{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {0, 3}};
  // Of the eight staircase points the inner step corners (1,1) and (2,2) are dropped, so (1,0),
  // (2,1) and (3,2) join by diagonal edges; the square's 5-long edges are not steps and come back
  // unchanged.
  const std::vector<PointI> kept = removeStaircase(stairs, true);
  const std::vector<PointI> expected{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {3, 3}, {0, 3}};
  EXPECT_EQ(kept, expected);
  const std::vector<PointI> square{{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  EXPECT_EQ(removeStaircase(square, true), square);
}

TEST(Smoothing, CornersStayFixedAndLongEdgesAreSubdivided) {
  const std::vector<PointF> square{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  // The square's right-angle turns keep all four vertices as corners and add no points along its
  // 40-long edges.
  const SmoothPolygon sharp = smoothPolygon(square, 60, 4.0, 10);
  EXPECT_EQ(sharp.points.size(), 4u) << "an edge between two corners is never split";
  // An octagon has 45-degree turns, below the corner threshold: it is rounded.
  const std::vector<PointF> octagon{{10, 0}, {30, 0}, {40, 10}, {40, 30}, {30, 40}, {10, 40}, {0, 30}, {0, 10}};
  const SmoothPolygon round = smoothPolygon(octagon, 60, 4.0, 10);
  EXPECT_GT(round.points.size(), 8u);
  for (const PointF& v : octagon) {  // the original vertices keep their place
    // Exact equality on doubles: each vertex must be carried over unchanged, not recomputed.
    const bool found = std::any_of(round.points.begin(), round.points.end(),
                                   [&](const PointF& p) { return p.x == v.x && p.y == v.y; });
    EXPECT_TRUE(found) << v.x << "," << v.y;
  }
  for (bool corner : round.corners) EXPECT_FALSE(corner);
}

// Patch areas on either side of the speckle limit: 4x4 and 2x8 (16) and 3x5 (15) vanish, 5x5 (25)
// and 3x9 (27) stay.
TEST(Layers, SpecklesOfSixteenPixelsGoAndOfTwentyFiveStay) {
  const struct {
    QRect patch;
    bool kept;
  } cases[] = {{QRect(10, 10, 4, 4), false}, {QRect(30, 10, 2, 8), false}, {QRect(10, 40, 3, 5), false},
               {QRect(40, 40, 5, 5), true},  {QRect(60, 10, 3, 9), true}};
  for (const auto& c : cases) {
    QImage image = filled(80, 64, QColor(255, 255, 255));
    paintRect(image, c.patch, QColor(20, 20, 120));
    const QImage rendered = testing::renderSvg(trace(image));
    ASSERT_FALSE(rendered.isNull());
    const QColor centre = rendered.pixelColor(c.patch.center());
    // Blue below 200 at the patch centre means the dark patch (blue 120) was drawn; the white
    // background would give 255.
    EXPECT_EQ(centre.blue() < 200, c.kept) << c.patch.width() << "x" << c.patch.height();
    const auto f = testing::compare(image, rendered);
    // Only kept patches face the IoU bound; a dropped patch renders as background.
    if (c.kept) EXPECT_GE(f.worstIou, 0.95) << c.patch.width() << "x" << c.patch.height();
  }
}

TEST(Layers, ColoursWithinOneStepOfFourBitsFormOneLayer) {
  QImage image = filled(64, 32, QColor(100, 100, 100));
  paintRect(image, QRect(32, 0, 32, 32), QColor(104, 108, 100));  // same 4-bit colour
  paintRect(image, QRect(0, 20, 20, 12), QColor(100, 100, 180));  // clearly another colour
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  const ColorLayers layers = buildColorLayers(viewOf(rgba), TracerSettings{});
  // Worked mean: the left half keeps 1024 - 240 = 784 grey pixels of (100,100,100), the right half
  // 1024 of (104,108,100), so red is 184896 / 1808 = 102.3 and green 188992 / 1808 = 104.5, giving
  // 102 and 105; the two greys join while the blue patch does not.
  ASSERT_EQ(layers.layers.size(), 2u);
  EXPECT_EQ(layers.layers[0].count, 64u * 32u) << "the background layer lies under the blue patch";
  // Mean of the grey pixels of both halves (the blue patch is a layer of its own).
  EXPECT_EQ(layers.layers[0].color, (Rgb{102, 105, 100}));
  EXPECT_EQ(layers.layers[1].color, (Rgb{100, 100, 180}));
}

TEST(Layers, SeeThroughPixelsAreNeverCovered) {
  // Transparent background with a badge; inside it a 4x4 see-through speckle (filled in) and a
  // 6x6 see-through window (left open).
  QImage image = filled(60, 40, Qt::transparent);
  paintRect(image, QRect(10, 5, 40, 30), QColor(200, 40, 40));
  paintRect(image, QRect(15, 10, 4, 4), Qt::transparent);
  paintRect(image, QRect(30, 15, 6, 6), Qt::transparent);
  const QImage rendered = testing::renderSvg(trace(image));
  ASSERT_FALSE(rendered.isNull());
  EXPECT_EQ(qAlpha(rendered.pixel(2, 2)), 0);
  EXPECT_EQ(qAlpha(rendered.pixel(32, 17)), 0) << "the window stays see-through";
  EXPECT_EQ(qAlpha(rendered.pixel(16, 11)), 255) << "the speckle is filled by the badge";
  EXPECT_EQ(rendered.pixelColor(16, 11), QColor(200, 40, 40));

  // A fully see-through picture yields no path at all, yet the document must still render.
  const std::string empty = trace(filled(20, 10, Qt::transparent));
  EXPECT_EQ(empty.find("<path"), std::string::npos);
  EXPECT_FALSE(testing::renderSvg(empty).isNull());
}

// Every traced document: SVG 1.1 in the SVG namespace, root size = picture size, one path per
// layer with a solid fill, a translate() and coordinates of at most two decimals.
TEST(SvgShape, RootSizeFillsTransformsAndPrecision) {
  const QImage logos[] = {testing::shapesLogo(), testing::strokesLogo(), testing::ringLogo(),
                          testing::transparentLogo()};
  // Fill must be exactly six uppercase hex digits, so lowercase or three-digit colours fail.
  const QRegularExpression fill("^#[0-9A-F]{6}$");
  // translate takes two numbers with no space after the comma, each with at most two decimals.
  const QRegularExpression translate("^translate\\((-?\\d+(\\.\\d{1,2})?),(-?\\d+(\\.\\d{1,2})?)\\)$");
  const QRegularExpression number("-?\\d+(\\.\\d+)?");
  for (const QImage& logo : logos) {
    const std::string svg = trace(logo);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), logo.size());

    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    int paths = 0;
    // Any element under the root other than path fails the ASSERT below, so groups or other
    // wrappers are rejected.
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("svg")) {
        EXPECT_EQ(xml.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
        EXPECT_EQ(xml.attributes().value("version"), QLatin1String("1.1"));
        EXPECT_EQ(xml.attributes().value("width").toInt(), logo.width());
        EXPECT_EQ(xml.attributes().value("height").toInt(), logo.height());
        continue;  // descend into the root
      }
      ASSERT_EQ(xml.name(), QLatin1String("path"));
      ++paths;
      const auto attrs = xml.attributes();
      EXPECT_TRUE(fill.match(attrs.value("fill").toString()).hasMatch()) << attrs.value("fill").toString().toStdString();
      EXPECT_TRUE(translate.match(attrs.value("transform").toString()).hasMatch())
          << attrs.value("transform").toString().toStdString();
      const QString d = attrs.value("d").toString();
      // Each path starts with M0 0, so its first point sits at the offset given by its translate,
      // and continues with cubic curves.
      EXPECT_TRUE(d.startsWith("M0 0 C")) << d.left(40).toStdString();
      EXPECT_TRUE(d.endsWith("Z"));
      // The number pattern also matches the integers of M0 0; each number may have at most two
      // decimals and none may end in 0 after a dot.
      for (auto it = number.globalMatch(d); it.hasNext();) {
        const QString n = it.next().captured(0);
        const int dot = int(n.indexOf('.'));
        EXPECT_TRUE(dot < 0 || n.size() - dot - 1 <= 2) << n.toStdString();
        EXPECT_FALSE(dot >= 0 && n.endsWith('0')) << n.toStdString();
      }
      xml.skipCurrentElement();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(paths, 2);
  }
}

// Odd shapes of picture must still give a well-formed document of the right size.
TEST(SvgShape, DegeneratePicturesGiveValidDocuments) {
  // Single pixels, opaque and see-through, a one-pixel column and row, then below a one-pixel
  // checkerboard and twenty noise pictures.
  std::vector<QImage> pictures{filled(1, 1, QColor(10, 200, 30)), filled(1, 1, Qt::transparent),
                               filled(1, 300, QColor(0, 0, 0)), filled(300, 1, QColor(255, 0, 0))};
  QImage checker(32, 32, QImage::Format_RGBA8888);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) checker.setPixelColor(x, y, (x + y) % 2 ? QColor(Qt::white) : QColor(Qt::black));
  pictures.push_back(checker);
  std::uint32_t seed = 12345;
  for (int n = 0; n < 20; ++n) {
    // Sizes vary with n: widths 1, 4, up to 58, and heights 1 + (7n mod 50), e.g. 1 for n = 0 and
    // 50 for n = 7.
    QImage noise(1 + n * 3, 1 + (n * 7) % 50, QImage::Format_RGBA8888);
    for (int y = 0; y < noise.height(); ++y) {
      for (int x = 0; x < noise.width(); ++x) {
        // Linear congruential step; unsigned overflow wraps modulo 2^32, so the pictures are the
        // same on every run.
        seed = seed * 1664525u + 1013904223u;
        // Few colours and some see-through pixels, so that clusters of every size occur.
        const int k = int(seed >> 28);
        noise.setPixelColor(x, y, k < 3 ? QColor(Qt::transparent) : QColor::fromHsv((k * 40) % 360, 200, 100 + k * 9));
      }
    }
    pictures.push_back(noise);
  }
  for (const QImage& picture : pictures) {
    const std::string svg = trace(picture);
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    ASSERT_TRUE(renderer.isValid()) << picture.width() << "x" << picture.height();
    EXPECT_EQ(renderer.defaultSize(), picture.size());
  }
  // pictures[2] is the 1 by 300 black column: its middle pixel must render black, so a
  // one-pixel-wide layer is not dropped.
  EXPECT_EQ(testing::renderSvg(trace(pictures[2])).pixelColor(0, 150), QColor(0, 0, 0));
}

}  // namespace
}  // namespace linewright::engine::trace
