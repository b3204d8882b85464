#include "src/pdf/generator/qr_in_place_verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "src/geometry/print_geometry.h"
#include "src/image/gui_imaging.h"
#include "src/image/image_decoder.h"
#include "src/image/reduced_decoding.h"
#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/glyph_outline.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/text_layout.h"
#include "src/pdf/text/true_type_font.h"
#include "src/qr/qr_style.h"

namespace linewright::engine {
namespace {

using geometry::PageMm;
using pdf::FontMetrics;
using pdf::TrueTypeFont;

// The square is judged at twice the code's own pixels (192 per inch), at most 500 pixels a side:
// small codes, whose modules are few pixels, gain detail; a 500-size code stays at its own
// pixels, where one reading of the picture costs what its own verdict's does.
constexpr std::uint32_t JUDGED_SCALE = 2;
constexpr std::uint32_t LARGEST_JUDGED_SIDE = 500;
constexpr double LARGEST_PICTURE_SIDE = 4096;

// A rectangle on the page, mm, y upwards.
struct MmRect {
  double left = 0, bottom = 0, width = 0, height = 0;
  bool intersects(const MmRect& o) const {
    return left < o.left + o.width && o.left < left + width && bottom < o.bottom + o.height &&
           o.bottom < bottom + height;
  }
};

// The page seen from the code's square: page mm to pixels of the judged picture (y downwards).
struct View {
  PageMm corner;   // the square's lower-left corner, page mm
  float side = 0;  // mm
  double k = 1;    // pixels per mm
  MmRect square() const { return {corner.x, corner.y, side, side}; }
  SquarePoint at(double xMm, double yMm) const { return {(xMm - corner.x) * k, (corner.y + side - yMm) * k}; }
  // A page rectangle as a picture rectangle in the square's pixels.
  SquarePicture placed(const Raster* raster, const MmRect& r) const {
    const SquarePoint topLeft = at(r.left, r.bottom + r.height);
    return {raster, topLeft.x, topLeft.y, r.width * k, r.height * k};
  }
};

// A laid-out line placed on the page: its baseline starts at `start` and runs at `angle` degrees
// counter-clockwise; one em is `emMm`.
struct PlacedLine {
  std::shared_ptr<const pdf::TextLayout> layout;
  PageMm start;
  double emMm = 0;
  double angle = 0;
  // Page mm of a point given in thousandths of an em along and above the baseline.
  PageMm page(double u, double v) const {
    const double r = angle * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
    const double x = u * emMm / 1000.0, y = v * emMm / 1000.0;
    return {float(start.x + c * x - s * y), float(start.y + s * x + c * y)};
  }
  // The line's reach in thousandths of an em: its advance, and the bounding boxes of its faces
  // above and below the baseline, which no glyph of theirs passes.
  std::array<PageMm, 4> reach() const {
    double top = 0, bottom = 0;
    for (const auto& face : layout->faces) {
      if (!face.font) continue;
      top = std::max(top, double(face.font->metrics().bboxTop));
      bottom = std::min(bottom, double(face.font->metrics().bboxBottom));
    }
    const double width = std::max(0.0, double(layout->advance));
    return {page(0, bottom), page(width, bottom), page(width, top), page(0, top)};
  }
};

// Whether a convex quadrilateral on the page meets an upright rectangle: no axis of either
// separates them.
bool meets(const std::array<PageMm, 4>& quad, const MmRect& r) {
  const std::array<PageMm, 4> box = {PageMm{float(r.left), float(r.bottom)},
                                     PageMm{float(r.left + r.width), float(r.bottom)},
                                     PageMm{float(r.left + r.width), float(r.bottom + r.height)},
                                     PageMm{float(r.left), float(r.bottom + r.height)}};
  auto separates = [&](double ax, double ay) {
    double qa = 1e300, qb = -1e300, ba = 1e300, bb = -1e300;
    for (const PageMm& p : quad) qa = std::min(qa, ax * p.x + ay * p.y), qb = std::max(qb, ax * p.x + ay * p.y);
    for (const PageMm& p : box) ba = std::min(ba, ax * p.x + ay * p.y), bb = std::max(bb, ax * p.x + ay * p.y);
    return qb < ba || bb < qa;
  };
  if (separates(1, 0) || separates(0, 1)) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const PageMm& a = quad[i];
    const PageMm& b = quad[(i + 1) % 4];
    if (separates(-(b.y - a.y), b.x - a.x)) return false;
  }
  return true;
}

bool meets(const PlacedLine& line, const MmRect& r) {
  if (!line.layout || !std::isfinite(line.emMm) || !(line.emMm > 0)) return false;
  const auto quad = line.reach();
  for (const PageMm& p : quad)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return meets(quad, r);
}

// The glyphs of a placed line that reach the square, as one filled outline in the square's pixels.
// A glyph is drawn when its face's bounding box, placed where the glyph stands, meets the square,
// so a long line costs outlines only for the few glyphs over the code.
SquareShape outlineOf(const PlacedLine& line, const View& v, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                      bool multiply) {
  SquareShape shape{{}, red, green, blue, multiply};
  const double r = line.angle * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
  const double unit = line.emMm / 1000.0 * v.k;  // pixels per thousandth of an em
  const SquarePoint origin = v.at(line.start.x, line.start.y);
  const MmRect square = v.square();
  const double mmPerUnit = line.emMm / 1000.0;
  const auto at = [&](double u, double w) {  // as PlacedLine::page, with the turn worked out once
    return PageMm{float(line.start.x + (c * u - s * w) * mmPerUnit), float(line.start.y + (s * u + c * w) * mmPerUnit)};
  };
  const auto reaches = [&](const TrueTypeFont& font, double gx, double gy) {
    const FontMetrics& m = font.metrics();
    return meets(std::array<PageMm, 4>{at(gx + m.bboxLeft, gy + m.bboxBottom), at(gx + m.bboxRight, gy + m.bboxBottom),
                                       at(gx + m.bboxRight, gy + m.bboxTop), at(gx + m.bboxLeft, gy + m.bboxTop)},
                 square);
  };
  double pen = 0;
  for (const auto& run : line.layout->runs) {
    const auto& font = line.layout->faces[std::size_t(run.face)].font;
    for (const auto& g : run.glyphs) {
      if (font && reaches(*font, pen + g.xOffset, g.yOffset)) {
        // Along the turned baseline, then upwards on the page, which is downwards in pixels.
        const double gx = pen + g.xOffset, gy = g.yOffset;
        pdf::EmTransform m;
        m.a = c * unit;
        m.b = -s * unit;
        m.c = -s * unit;
        m.d = -c * unit;
        m.e = origin.x + (c * gx - s * gy) * unit;
        m.f = origin.y - (s * gx + c * gy) * unit;
        pdf::appendGlyphOutline(*font, g.glyph, m, shape.outline);
      }
      pen += g.advance;
    }
  }
  return shape;
}

std::optional<geometry::SizeMm> imageSize(const ImageElement& e, float contentWidth) {
  if (!e.image_data || e.image_data->empty()) return std::nullopt;
  auto pixels = readImageSize(e.image_data->data(), e.image_data->size());
  if (!pixels.ok() || pixels->width == 0 || pixels->height == 0) return std::nullopt;
  return geometry::imageElementSize(geometry::naturalMm(pixels->width), geometry::naturalMm(pixels->height), e.width,
                                    e.height, contentWidth);
}

std::optional<PlacedLine> textLine(const TextElement& t, PageMm origin) {
  auto layout = pdf::sharedLayout(t.font, t.text);
  if (!layout.ok()) return std::nullopt;  // the build reports it
  const std::u32string text = pdf::decodeUtf8(t.text);
  const bool cjk = std::any_of(text.begin(), text.end(), pdf::isCjkChar);
  return PlacedLine{layout.value(), geometry::textBaselineStart(origin, t.position.x, t.position.y, cjk),
                    geometry::fontSizeMm(t.font_size), 0};
}

std::optional<PlacedLine> watermarkLine(const Watermark& w, PageSize page) {
  if (w.text.empty() || !std::isfinite(w.angle)) return std::nullopt;
  auto layout = pdf::sharedLayout(pdf::WATERMARK_FONT, w.text);
  if (!layout.ok()) return std::nullopt;
  const float size = float(w.font_size);
  return PlacedLine{layout.value(), geometry::watermarkStart(w.text.size(), size, page), geometry::fontSizeMm(size), w.angle};
}

std::uint8_t lightened(std::uint8_t c, float opacity) {
  return std::uint8_t(std::lround(std::clamp(geometry::lightenedChannel(c, opacity), 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Result<QrScanVerdict> qr_scan_verdict_in_place(const TemplateData& page, std::size_t index,
                                               std::optional<QrScanVerdict> own, std::uint64_t* pixelAllowance) {
  if (index >= page.qr_codes.size()) return fail("No QR code at index " + std::to_string(index));
  const QRCodeElement& code = page.qr_codes[index];
  Raster ownPicture;  // the code at its own size, as its verdict drew it
  Result<QrScanVerdict> alone = own ? Result<QrScanVerdict>(*own) : qr_scan_verdict(code.options, pixelAllowance, &ownPicture);
  if (!alone.ok() || alone->outcome != QrScanOutcome::Scans) return alone;

  const PageMm origin = geometry::contentOrigin(page.margins.left, page.margins.bottom);
  View v;
  v.corner = geometry::pagePoint(origin, code.position.x, code.position.y);
  v.side = geometry::qrSideMm(code.options.size);
  const MmRect square = v.square();
  const float contentWidth =
      geometry::pageBox(page.page_size).widthMm - float(page.margins.left) - float(page.margins.right);

  // What the page prints after this code and over its square, in print order.
  std::vector<std::pair<const QRCodeElement*, MmRect>> codes;
  for (std::size_t j = index + 1; j < page.qr_codes.size(); ++j) {
    const auto& c = page.qr_codes[j];
    const PageMm at = geometry::pagePoint(origin, c.position.x, c.position.y);
    const float side = geometry::qrSideMm(c.options.size);
    if (const MmRect r{at.x, at.y, side, side}; r.intersects(square)) codes.emplace_back(&c, r);
  }
  std::vector<std::pair<const TextElement*, PlacedLine>> texts;
  for (const auto& t : page.text_elements)
    if (auto line = textLine(t, origin); line && meets(*line, square)) texts.emplace_back(&t, std::move(*line));
  std::vector<std::pair<const ImageElement*, MmRect>> pictures;
  for (const auto& e : page.image_elements) {
    const auto size = imageSize(e, contentWidth);
    const PageMm at = geometry::pagePoint(origin, e.position.x, e.position.y);
    if (const MmRect r{at.x, at.y, size ? size->width : 0, size ? size->height : 0}; size && r.intersects(square))
      pictures.emplace_back(&e, r);
  }
  std::optional<PlacedLine> watermark = page.watermark ? watermarkLine(*page.watermark, page.page_size) : std::nullopt;
  if (watermark && !meets(*watermark, square)) watermark.reset();
  if (codes.empty() && texts.empty() && pictures.empty() && !watermark) return alone;

  // Only now is something drawn, so only now is the picture module needed.
  auto imaging = guiImaging();
  if (!imaging) return fail(imaging.error());

  const std::uint32_t px = std::min(LARGEST_JUDGED_SIDE, std::max<std::uint32_t>(
                                                              1, std::uint32_t(code.options.size) * JUDGED_SCALE));
  v.k = double(px) / double(v.side);
  // Every picture drawn or decoded for the square is paid for: each reading draws the square once
  // more (at most two are made), codes and pictures over it are drawn or decoded once each.
  const std::uint64_t reading = std::uint64_t(px) * px;
  const auto charge = [&](std::uint64_t cost) -> Status {
    if (!pixelAllowance) return {};
    if (cost > *pixelAllowance) return fail(std::string(QR_SCAN_ALLOWANCE_SPENT));
    *pixelAllowance -= cost;
    return {};
  };
  if (Status st = charge(reading); !st) return fail(st.error());
  // The picture the code's own verdict drew is reused when it has the pixels wanted.
  Result<Raster> printed = ownPicture.width == px && ownPicture.channels == 3 ? Result<Raster>(std::move(ownPicture))
                                                                           : qr_printed_raster(code.options, px);
  if (!printed.ok()) return fail(printed.error());

  // The rasters the layers borrow live here until the drawing is done.
  std::vector<Raster> rasters;
  rasters.reserve(codes.size() + pictures.size());
  std::vector<SquareLayer> layers;
  for (const auto& [c, r] : codes) {
    const auto side = std::uint32_t(std::clamp(double(std::lround(double(r.width) * v.k)), 1.0, double(MAX_QR_SIZE)));
    if (Status st = charge(std::uint64_t(side) * side); !st) return fail(st.error());
    auto raster = qr_printed_raster(c->options, side);
    if (!raster.ok()) continue;  // the build reports it
    rasters.push_back(std::move(raster).value());
    layers.emplace_back(v.placed(&rasters.back(), r));
  }
  for (const auto& [t, line] : texts) layers.emplace_back(outlineOf(line, v, t->color.r, t->color.g, t->color.b, false));
  for (const auto& [e, r] : pictures) {
    const auto wanted = [&](double mm) { return std::uint32_t(std::clamp(std::ceil(mm * v.k), 1.0, LARGEST_PICTURE_SIDE)); };
    const std::uint8_t* bytes = e->image_data->data();
    const std::size_t length = e->image_data->size();
    if (auto header = readImageSize(bytes, length)) {
      const ImageSize decoded = reducedDecodingSize(bytes, length, *header, wanted(r.width), wanted(r.height));
      if (Status st = charge(std::uint64_t(decoded.width) * decoded.height); !st) return fail(st.error());
    }
    auto decoded = decodeImageReduced(e->image_data->data(), e->image_data->size(), wanted(r.width), wanted(r.height));
    if (!decoded.ok() || decoded->empty()) continue;
    rasters.push_back(std::move(decoded).value());
    layers.emplace_back(v.placed(&rasters.back(), r));
  }
  const bool covered = !layers.empty();
  if (watermark) {
    const Watermark& w = *page.watermark;
    const float opacity = float(w.opacity);
    layers.emplace_back(outlineOf(*watermark, v, lightened(w.color.r, opacity), lightened(w.color.g, opacity),
                                  lightened(w.color.b, opacity), true));
  }

  QrScanVerdict verdict = alone.value();
  // One reading of everything in the common case; a second, without the watermark, only to name
  // the reason when that one fails.
  auto drawn = (*imaging)->drawOverSquare(printed.value(), layers);
  if (!drawn.ok()) return fail(drawn.error());
  if (qr_raster_reads(drawn.value(), code.options.data)) return verdict;
  verdict.outcome = QrScanOutcome::DoesNotScan;
  bool watermarkAlone = watermark && !covered;
  if (watermark && covered) {
    if (Status st = charge(reading); !st) return fail(st.error());
    layers.pop_back();
    auto beforeWatermark = (*imaging)->drawOverSquare(printed.value(), layers);
    watermarkAlone = beforeWatermark.ok() && qr_raster_reads(beforeWatermark.value(), code.options.data);
  }
  verdict.reason = watermarkAlone ? QrScanReason::WatermarkOverIt : QrScanReason::CoveredOnPage;
  return verdict;
}

}  // namespace linewright::engine
