// The canvas's arithmetic: zoom and position clamps, resize rules, ruled lines, fingerprints,
// cache keys, image typing and the placement of new elements.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/template_document.h"
#include "ui/canvas/canvas_geometry.h"

using namespace linewright::ui;
namespace doc = linewright::document;

namespace {

// The content area of an A4 page with 20 mm margins: 210 − 40 = 170 mm wide and 297 − 40 = 257 mm
// high, measured from its lower-left corner; the clamp, validity and placement cases below are
// computed against it.
const PositionBounds AREA{0, 170, 0, 257};  // A4 with 20 mm margins

TEST(CanvasGeometry, ClampZoomHoldsTheCanvasRange) {
  struct Case {
    double in, out;
  } cases[] = {{5, 4}, {0.1, 0.5}, {2, 2}, {0.5, 0.5}, {4, 4}, {3.3, 3.3}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(clampZoom(c.in), c.out) << c.in;
}

TEST(CanvasGeometry, ClampPositionToBounds) {
  struct Case {
    double x, y, w, h;
    Point expected;
  } cases[] = {
      {-5, -5, 0, 0, {0, 0}},
      {200, 300, 0, 0, {170, 257}},         // no footprint: the anchor reaches the far edges
      {200, 300, 50, 20, {120, 237}},       // with a footprint it stays inside
      {10, 10, 300, 300, {0, 0}},           // larger than the area: the low corner
      {NAN, 10, 0, 0, {7, 8}},              // not finite: the fallback
  };
  for (const auto& c : cases) {
    const Point p = clampPositionToBounds(AREA, c.x, c.y, 7, 8, c.w, c.h);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.x << "," << c.y;
  }
}

TEST(CanvasGeometry, DragClampKeepsFootprintsInsideAndAnchorsOtherwise) {
  const Point initial{30, 40};
  // A QR code wider than the area rests at the bottom-left corner.
  EXPECT_EQ(clampDragPosition(AREA, {80, 90}, 300.0, 300.0, initial), (Point{0, 0}));
  // A text element's anchor may reach maxX / maxY.
  EXPECT_EQ(clampDragPosition(AREA, {500, 500}, std::nullopt, std::nullopt, initial), (Point{170, 257}));
  // An image with no size: only the anchor is clamped.
  EXPECT_EQ(clampDragPosition(AREA, {169, 256}, std::nullopt, std::nullopt, initial), (Point{169, 256}));
  // The 50 mm footprint caps the anchor at 170 − 50 = 120 and 257 − 50 = 207.
  EXPECT_EQ(clampDragPosition(AREA, {160, 250}, 50.0, 50.0, initial), (Point{120, 207}));
  // A non-finite coordinate returns the drag's initial position unchanged, not a clamped one.
  EXPECT_EQ(clampDragPosition(AREA, {NAN, 5}, 50.0, 50.0, initial), initial);
}

TEST(CanvasGeometry, EffectiveDeltaLocksTheDominantAxisBeyondFivePixels) {
  struct Case {
    double dx, dy;
    AxisLock lock;
    double delta;
    AxisLock after;
  } cases[] = {
      {3, 2, AxisLock::None, 3, AxisLock::None},
      {2, 2, AxisLock::None, 2, AxisLock::None},  // tie below the threshold: dy
      {30, 3, AxisLock::None, 30, AxisLock::X},
      {6, 6, AxisLock::None, 6, AxisLock::Y},      // tie beyond: y
      {2, 40, AxisLock::X, 2, AxisLock::X},        // a lock holds
      {40, -9, AxisLock::Y, -9, AxisLock::Y},
  };
  for (const auto& c : cases) {
    const EffectiveDelta d = getEffectiveDelta(c.dx, c.dy, c.lock);
    EXPECT_DOUBLE_EQ(d.delta, c.delta) << c.dx << "," << c.dy;
    EXPECT_EQ(d.lock, c.after) << c.dx << "," << c.dy;
  }
}

TEST(CanvasGeometry, ResizeResults) {
  ResizeStart qr;
  qr.kind = ElementKind::Qr;
  qr.initialSize = 200;
  // (+30, +3) at zoom 2: x locks and 30 / 2 x 3.7795 = 56.69 size units are added.
  ResizeResult r = computeResizeResult(qr, 30, 3, AxisLock::None, 2);
  EXPECT_EQ(r.lock, AxisLock::X);
  EXPECT_NEAR(r.qrSize, 256.69, 0.01);
  EXPECT_DOUBLE_EQ(computeResizeResult(qr, -1000, 0, AxisLock::None, 2).qrSize, 50);

  ResizeStart text;
  text.kind = ElementKind::Text;
  // The glyph height in pixels of 24 pt at zoom 2; the resize grows it by the vertical drag of 10
  // px, which becomes 10 / 2 mm and then points, even though dx of 500 dominates.
  text.initialGlyphHeightPx = 24 / doc::POINTS_PER_MM * 2;
  EXPECT_NEAR(computeResizeResult(text, 500, 10, AxisLock::None, 2).fontSize, 24 + 10 * doc::POINTS_PER_MM / 2, 1e-9);
  // A large upward drag bottoms the font size out at 4 × POINTS_PER_MM / 2.
  EXPECT_NEAR(computeResizeResult(text, 0, -1000, AxisLock::None, 2).fontSize, 4 * doc::POINTS_PER_MM / 2, 1e-9);

  // At zoom 2 a 20 px drag adds 10 mm, so 40 becomes 50 mm; with the ratio locked the height
  // follows at 2:1, to 25 mm.
  const ResizeStart locked = imageResizeStart(40.0, 20.0, 2, true);
  r = computeResizeResult(locked, 20, 0, AxisLock::None, 2);
  EXPECT_NEAR(r.widthMm / r.heightMm, 2.0, 1e-9);
  EXPECT_NEAR(r.widthMm, 50, 1e-9);
  const ResizeStart free = imageResizeStart(40.0, 20.0, 2, false);
  // Unlocked, each axis scales on its own: 20 px adds 10 mm to the width and 10 px adds 5 mm to
  // the height.
  r = computeResizeResult(free, 20, 10, AxisLock::None, 2);
  EXPECT_NEAR(r.widthMm, 50, 1e-9);
  EXPECT_NEAR(r.heightMm, 25, 1e-9);
  // An image without a size starts as a 50 mm square.
  const ResizeStart unset = imageResizeStart(std::nullopt, std::nullopt, 1, true);
  EXPECT_DOUBLE_EQ(unset.initialWidthPx, 50);
  EXPECT_DOUBLE_EQ(*unset.aspectRatio, 1);
}

TEST(CanvasGeometry, PrintedImageSizeFollowsThePicturesProportions) {
  const SizeMm photo{320 / doc::PIXELS_TO_MM, 240 / doc::PIXELS_TO_MM};  // 84.67 x 63.5 mm
  struct Case {
    std::optional<double> width, height;
    std::optional<SizeMm> natural;
    std::optional<SizeMm> printed;
    const char* what;
  };
  // Worked cases against the 320 × 240 photo: a width of 60 gives 60 × 240 / 320 = 45; a height of
  // 30 gives 30 × 320 / 240 = 40; with neither set the height is capped at 50 and the width
  // follows at 66.67. A 400 × 40 picture is capped at the 170 mm width passed in, giving 170 × 17.
  // Without a known, non-empty picture a single set side cannot be completed, so the result is
  // nullopt.
  const Case cases[] = {
      {40.0, 20.0, photo, SizeMm{40, 20}, "both set: as set, even against the picture"},
      {40.0, 20.0, std::nullopt, SizeMm{40, 20}, "both set: no picture needed"},
      {60.0, std::nullopt, photo, SizeMm{60, 45}, "width set: height from the proportions"},
      {std::nullopt, 30.0, photo, SizeMm{40, 30}, "height set: width from the proportions"},
      {std::nullopt, std::nullopt, photo, SizeMm{50 * 320.0 / 240, 50}, "neither: at most 50 mm high"},
      {std::nullopt, std::nullopt, SizeMm{10, 5}, SizeMm{10, 5}, "neither: never enlarged"},
      {std::nullopt, std::nullopt, SizeMm{400, 40}, SizeMm{170, 17}, "neither: at most the content width"},
      {60.0, std::nullopt, std::nullopt, std::nullopt, "picture not known yet"},
      {60.0, std::nullopt, SizeMm{0, 0}, std::nullopt, "empty picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = printedImageSize(c.width, c.height, c.natural, 170);
    ASSERT_EQ(got.has_value(), c.printed.has_value());
    if (!got) continue;
    EXPECT_NEAR(got->width, c.printed->width, 1e-4);  // single precision, as printed
    EXPECT_NEAR(got->height, c.printed->height, 1e-4);
  }
}

TEST(CanvasGeometry, RuledLines) {
  // The offsets start at the third argument and number floor((100 − 0 − 0) / 10) = 10, so the last
  // lies one spacing above the bottom.
  const auto ten = ruledLineOffsets(100, 10, 0, 0);
  ASSERT_EQ(ten.size(), 10u);
  EXPECT_DOUBLE_EQ(ten.front(), 0);
  EXPECT_DOUBLE_EQ(ten.back(), 90);  // none on the bottom edge
  // The two offsets together exceed the 100 mm height, so there is no room for a line.
  EXPECT_TRUE(ruledLineOffsets(100, 10, 60, 50).empty());
  // (257 − 15 − 5) / 10 = 23.7, which floors to 23 lines, the first at 15.
  const auto offset = ruledLineOffsets(257, 10, 15, 5);
  ASSERT_EQ(offset.size(), 23u);
  EXPECT_DOUBLE_EQ(offset.front(), 15);
  // A zero spacing yields no lines rather than an endless list.
  EXPECT_TRUE(ruledLineOffsets(100, 0, 0, 0).empty());
}

TEST(CanvasGeometry, FingerprintSamplesAndMimeTypes) {
  // An empty span has its own fixed fingerprint rather than a hash.
  EXPECT_EQ(computeImageFingerprint(std::span<const std::uint8_t>()), "empty");
  const std::vector<std::uint8_t> three{1, 2, 3};
  // FNV-1a 32 of bytes 1, 2, 3.
  EXPECT_EQ(computeImageFingerprint(three), "3-56cf37ab");
  std::vector<std::uint8_t> big(100000, 7);
  const std::string a = computeImageFingerprint(big);
  // The fingerprint samples parts of large inputs: a change inside the middle sample alters it,
  // while a change at byte 90 leaves it equal.
  big[50000 - 4] = 8;  // inside the middle sample
  EXPECT_NE(computeImageFingerprint(big), a);
  big[50000 - 4] = 7;
  big[90] = 9;  // not sampled
  EXPECT_EQ(computeImageFingerprint(big), a);

  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string mime;
  } cases[] = {
      {{255}, ""},
      {{255, 216, 0}, "image/jpeg"},
      {{137, 80, 78, 71, 13, 10, 26, 10}, "image/png"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "image/gif"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, "image/webp"},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B'}, ""},
      {{'B', 'M', 0, 0}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(detectImageMimeType(c.bytes), c.mime);
}

TEST(CanvasGeometry, QrCacheKeyFollowsTheRenderingOptionsOnly) {
  doc::QRCodeElement a;
  a.id = "a";
  a.options.data = "hello";
  doc::QRCodeElement moved = a;
  moved.position = {50, 60};
  // Position is not part of the key, so moving a code reuses its rendering. The id, colours and
  // logo are part of it, and each change gives a new key.
  EXPECT_EQ(getQrCacheKey(a), getQrCacheKey(moved));
  doc::QRCodeElement other = a;
  other.id = "b";
  EXPECT_NE(getQrCacheKey(a), getQrCacheKey(other));
  doc::QRCodeElement recoloured = a;
  recoloured.options.foreground_color = {10, 0, 0};
  EXPECT_NE(getQrCacheKey(a), getQrCacheKey(recoloured));
  doc::QRCodeElement logo = a;
  logo.options.logo_data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_NE(getQrCacheKey(a), getQrCacheKey(logo));
  // Data cannot imitate a later field.
  doc::QRCodeElement tricky = a;
  // Data ending in text that looks like a size field must still differ from the plain data, so
  // fields in the key cannot run into each other.
  tricky.options.data = "hello|s:200";
  EXPECT_NE(getQrCacheKey(a), getQrCacheKey(tricky));
}

TEST(CanvasGeometry, SpiralRings) {
  const auto points = spiralPositions({0, 0}, 1, 3);
  // Start, then rings of 8, 12 and 18 points.
  ASSERT_EQ(points.size(), 1u + 8 + 12 + 18);
  EXPECT_NEAR(points[1].x, 1, 1e-12);  // the first ring starts at angle 0
  EXPECT_NEAR(points[1].y, 0, 1e-12);
  // The third ring starts straight up: two full turns plus two eighths.
  EXPECT_NEAR(points[1 + 8 + 12].x, 0, 1e-9);
  EXPECT_NEAR(points[1 + 8 + 12].y, 3, 1e-9);
}

TEST(CanvasGeometry, OverlapAndValidity) {
  // Sharing an edge is not overlap; any interior intersection, even 0.1 mm, is.
  EXPECT_FALSE(elementsOverlap({0, 0, 10, 10}, {10, 0, 5, 5}));  // touching edges
  EXPECT_TRUE(elementsOverlap({0, 0, 10, 10}, {9.9, 9.9, 5, 5}));
  EXPECT_TRUE(isPositionValid({0, 0, 170, 257}, AREA));
  // A rectangle is valid only while it fits inside the area; shifting the full-size one right by 1
  // mm pushes it past the right edge.
  EXPECT_FALSE(isPositionValid({1, 0, 170, 257}, AREA));
}

TEST(CanvasGeometry, PlacementOfNewElementsOnA20mmPage) {
  doc::TemplateDocument page = doc::initialDocument();
  // The default QR side: 200 px converted to millimetres.
  const double side = 200 / doc::PIXELS_TO_MM;
  const Point first = placeNewQr(page);
  // An empty page centres the first code in the content area.
  EXPECT_NEAR(first.x, (170 - side) / 2, 1e-9);
  EXPECT_NEAR(first.y, (257 - side) / 2, 1e-9);

  doc::QRCodeElement code;
  code.id = "one";
  code.position = {first.x, first.y};
  page.qrCodeElements.push_back(code);
  const Point second = placeNewQr(page);
  EXPECT_NEAR(second.x, first.x, 1e-6);
  // With the centre taken, the next candidate found lies 1.5 sides higher, so the two codes keep a
  // gap of half a side.
  EXPECT_NEAR(second.y, first.y + 1.5 * side, 1e-6);

  const Point text = placeNewText(doc::initialDocument());
  EXPECT_NEAR(text.x, 5, 1e-9);
  // The text sits 5 mm in from the left and its 24 pt line, at 1.2 line height, ends 5 mm below
  // the top: 257 − 5 − 10.16 = 241.84.
  EXPECT_NEAR(text.y, 257 - 5 - 24 * 0.352778 * 1.2, 1e-9);
  EXPECT_NEAR(text.y, 241.84, 0.01);

  const Point image = placeNewImage(doc::initialDocument());
  EXPECT_NEAR(image.x, 5, 1e-9);
  // The image sits 5 mm in, with a 50 mm square ending 5 mm below the top.
  EXPECT_NEAR(image.y, 257 - 55, 1e-9);
}

TEST(CanvasGeometry, PlacementFallsBackToTheStartWhenNothingFits) {
  doc::TemplateDocument page = doc::initialDocument();
  // With these margins the content area is 210 − 120 = 90 mm wide and 297 − 200 = 97 mm high.
  page.settings.margins = {100, 100, 60, 60};  // a 90 x 97 mm area
  doc::QRCodeElement big;
  big.id = "big";
  big.options.size = 500;  // 132 mm: larger than the area
  page.qrCodeElements.push_back(big);
  // Every candidate overlaps the oversized code, so placement returns its first position, still
  // finite, instead of failing.
  const Point p = placeNewImage(page);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(p.y, 97 - 55, 1e-9);
}

}  // namespace
