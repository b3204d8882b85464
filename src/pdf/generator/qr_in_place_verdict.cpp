#include "src/pdf/generator/qr_in_place_verdict.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/geometry/print_geometry.h"
#include "src/image/image_decoder.h"
#include "src/image/reduced_decoding.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/qr/qr_style.h"

namespace linewright::engine {
namespace {

using geometry::PageMm;

// The square is judged at twice the code's own pixels (192 per inch), at most 500 pixels a side:
// small codes, whose modules are few pixels, gain detail; a 500-size code stays at its own
// pixels, where one reading of the picture costs what its own verdict's does.
constexpr std::uint32_t JUDGED_SCALE = 2;
constexpr std::uint32_t LARGEST_JUDGED_SIDE = 500;
// Generous reach of a text around its baseline, in ems: the tallest accents above, descenders
// below, and a width no font of the catalogue exceeds per UTF-8 byte.
// Faces are made at this whole pixel size and the painter scaled to the wanted size.
constexpr double FACE_PX = 256.0;
constexpr double TEXT_ABOVE_EM = 1.2, TEXT_BELOW_EM = 0.4, TEXT_WIDTH_EM_PER_BYTE = 1.0;

// The page seen from the code's square: page mm to pixels of the judged picture.
struct View {
  PageMm corner;  // the square's lower-left corner, page mm
  float side = 0;  // mm
  double k = 1;    // pixels per mm
  QTransform transform() const { return QTransform(k, 0, 0, -k, -corner.x * k, (corner.y + side) * k); }
  QRectF square() const { return QRectF(corner.x, corner.y, side, side); }  // y upwards
};

bool reaches(const QRectF& rect, const View& v) { return rect.intersects(v.square()); }

QRectF textReach(const TextElement& t, PageMm origin) {
  const PageMm start = geometry::textBaselineStart(origin, t.position.x, t.position.y, true);
  const double em = geometry::fontSizeMm(t.font_size);
  return QRectF(start.x, start.y - TEXT_BELOW_EM * em, double(t.text.size()) * em * TEXT_WIDTH_EM_PER_BYTE,
                (TEXT_ABOVE_EM + TEXT_BELOW_EM) * em + 0.5);
}

// The watermark's turned box: from its start along the turned baseline, a generous width.
QPolygonF watermarkReach(const Watermark& w) {
  const float size = float(w.font_size);
  const PageMm start = geometry::watermarkStart(w.text.size(), size);
  const double em = geometry::fontSizeMm(size);
  QTransform turn;
  turn.translate(start.x, start.y);
  turn.rotate(w.angle);  // y upwards: counter-clockwise, as printed
  return turn.map(QPolygonF(QRectF(0, -TEXT_BELOW_EM * em, double(w.text.size()) * em * TEXT_WIDTH_EM_PER_BYTE,
                                   (TEXT_ABOVE_EM + TEXT_BELOW_EM) * em)));
}

std::optional<geometry::SizeMm> imageSize(const ImageElement& e, float contentWidth) {
  if (!e.image_data || e.image_data->empty()) return std::nullopt;
  auto pixels = readImageSize(e.image_data->data(), e.image_data->size());
  if (!pixels.ok() || pixels->width == 0 || pixels->height == 0) return std::nullopt;
  return geometry::imageElementSize(geometry::naturalMm(pixels->width), geometry::naturalMm(pixels->height), e.width,
                                    e.height, contentWidth);
}

// The face that stands for a font value on this machine at FACE_PX without hinting: a custom
// family from the program's font file (registered once), a standard name by its common family.
QFont printedFont(const std::string& name) {
  QFont font;
  if (const auto standard = pdf::findStandardFont(name)) {
    const bool times = name.rfind("Times", 0) == 0, courier = name.rfind("Courier", 0) == 0;
    font = QFont(times ? QStringLiteral("Times") : courier ? QStringLiteral("Courier") : QStringLiteral("Helvetica"));
    font.setStyleHint(times ? QFont::Serif : courier ? QFont::TypeWriter : QFont::SansSerif);
    font.setBold(name.find("Bold") != std::string::npos);
    font.setItalic(name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos);
  } else {
    static QMutex mutex;
    static QHash<QString, QString> families;
    const QString key = QString::fromStdString(name);
    QMutexLocker lock(&mutex);
    auto it = families.find(key);
    if (it == families.end()) {
      QString family;
      if (Bytes bytes = pdf::loadCustomFont(name)) {
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())));
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
          family = QFontDatabase::applicationFontFamilies(id).front();
      }
      it = families.insert(key, family.isEmpty() ? QStringLiteral("Helvetica") : family);
    }
    font = QFont(*it);
  }
  font.setPixelSize(int(FACE_PX));
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QColor colourOf(const Rgb& c) { return QColor(c.r, c.g, c.b); }

void drawCode(QPainter& p, const QRCodeElement& code, PageMm origin, const View& v) {
  const std::uint32_t px = std::max<std::uint32_t>(1, std::uint32_t(std::lround(geometry::qrSideMm(code.options.size) * v.k)));
  auto raster = qr_printed_raster(code.options, std::min(px, MAX_QR_SIZE));
  if (!raster.ok()) return;  // the build reports it
  const QImage image(raster->pixels.data(), int(raster->width), int(raster->height), int(raster->rowBytes()),
                     QImage::Format_RGB888);
  const PageMm at = geometry::pagePoint(origin, code.position.x, code.position.y);
  const float side = geometry::qrSideMm(code.options.size);
  p.drawImage(QRectF(at.x, at.y, side, side), image.mirrored(false, true));
}

// Whether fonts can be drawn: only inside a graphical application.
bool fontsAvailable() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void drawText(QPainter& p, const TextElement& t, PageMm origin, const View& v) {
  if (!fontsAvailable()) {
    // No font database: the text's whole reach counts as ink, which errs towards "will not scan".
    p.fillRect(textReach(t, origin), colourOf(t.color));
    return;
  }
  const std::u32string text = pdf::decodeUtf8(t.text);
  const bool cjk = std::any_of(text.begin(), text.end(), pdf::isCjkChar);
  const PageMm start = geometry::textBaselineStart(origin, t.position.x, t.position.y, cjk);
  p.save();
  p.resetTransform();
  const QPointF at = v.transform().map(QPointF(start.x, start.y));
  const double scale = geometry::fontSizeMm(t.font_size) * v.k / FACE_PX;
  p.translate(at);
  p.scale(scale, scale);
  p.setFont(printedFont(t.font));
  p.setPen(colourOf(t.color));
  p.drawText(QPointF(0, 0), QString::fromStdString(t.text));
  p.restore();
}

void drawPicture(QPainter& p, const ImageElement& e, PageMm origin, float contentWidth, const View& v) {
  const auto size = imageSize(e, contentWidth);
  if (!size || !(size->width > 0) || !(size->height > 0)) return;
  const auto wanted = [&](float mm) { return std::uint32_t(std::clamp(std::ceil(mm * v.k), 1.0, 4096.0)); };
  auto decoded = decodeImageReduced(e.image_data->data(), e.image_data->size(), wanted(size->width), wanted(size->height));
  if (!decoded.ok() || decoded->empty()) return;
  const Raster& r = decoded.value();
  const QImage::Format format = r.channels == 4 ? QImage::Format_RGBA8888 : r.channels == 3 ? QImage::Format_RGB888
                                                                                              : QImage::Format_Grayscale8;
  const QImage image(r.pixels.data(), int(r.width), int(r.height), int(r.rowBytes()), format);
  const PageMm at = geometry::pagePoint(origin, e.position.x, e.position.y);
  p.drawImage(QRectF(at.x, at.y, size->width, size->height), image.mirrored(false, true));
}

void drawWatermark(QPainter& p, const Watermark& w, const View& v) {
  if (!fontsAvailable()) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    const float o = float(w.opacity);
    p.setBrush(QColor::fromRgbF(std::clamp(geometry::lightenedChannel(w.color.r, o), 0.0f, 1.0f),
                                std::clamp(geometry::lightenedChannel(w.color.g, o), 0.0f, 1.0f),
                                std::clamp(geometry::lightenedChannel(w.color.b, o), 0.0f, 1.0f)));
    p.setPen(Qt::NoPen);
    p.drawPolygon(watermarkReach(w));
    p.restore();
    return;
  }
  const float size = float(w.font_size);
  const PageMm start = geometry::watermarkStart(w.text.size(), size);
  const float opacity = float(w.opacity);
  auto channel = [&](std::uint8_t c) { return std::clamp(geometry::lightenedChannel(c, opacity), 0.0f, 1.0f); };
  p.save();
  p.resetTransform();
  p.translate(v.transform().map(QPointF(start.x, start.y)));
  p.rotate(-w.angle);  // pixels run downwards: counter-clockwise on the page
  p.scale(geometry::fontSizeMm(size) * v.k / FACE_PX, geometry::fontSizeMm(size) * v.k / FACE_PX);
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.setFont(printedFont("Helvetica"));
  p.setPen(QColor::fromRgbF(channel(w.color.r), channel(w.color.g), channel(w.color.b)));
  p.drawText(QPointF(0, 0), QString::fromStdString(w.text));
  p.restore();
}

Raster rasterOf(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  Raster r = makeRaster(std::uint32_t(rgb.width()), std::uint32_t(rgb.height()), 3);
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(r.row(std::uint32_t(y)), rgb.constScanLine(y), r.rowBytes());
  return r;
}

}  // namespace

Result<QrScanVerdict> qr_scan_verdict_in_place(const TemplateData& page, std::size_t index,
                                               std::optional<QrScanVerdict> own) {
  if (index >= page.qr_codes.size()) return fail("No QR code at index " + std::to_string(index));
  const QRCodeElement& code = page.qr_codes[index];
  Raster ownPicture;  // the code at its own size, as its verdict drew it
  Result<QrScanVerdict> alone = own ? Result<QrScanVerdict>(*own) : qr_scan_verdict(code.options, &ownPicture);
  if (!alone.ok() || alone->outcome != QrScanOutcome::Scans) return alone;

  const PageMm origin = geometry::contentOrigin(page.margins.left, page.margins.bottom);
  View v;
  v.corner = geometry::pagePoint(origin, code.position.x, code.position.y);
  v.side = geometry::qrSideMm(code.options.size);
  const float contentWidth = geometry::PAGE_WIDTH_MM - float(page.margins.left) - float(page.margins.right);

  // What the page prints after this code and over its square, in print order.
  std::vector<const QRCodeElement*> codes;
  for (std::size_t j = index + 1; j < page.qr_codes.size(); ++j) {
    const auto& c = page.qr_codes[j];
    const PageMm at = geometry::pagePoint(origin, c.position.x, c.position.y);
    const float side = geometry::qrSideMm(c.options.size);
    if (reaches(QRectF(at.x, at.y, side, side), v)) codes.push_back(&c);
  }
  std::vector<const TextElement*> texts;
  for (const auto& t : page.text_elements)
    if (reaches(textReach(t, origin), v)) texts.push_back(&t);
  std::vector<const ImageElement*> pictures;
  for (const auto& e : page.image_elements) {
    const auto size = imageSize(e, contentWidth);
    const PageMm at = geometry::pagePoint(origin, e.position.x, e.position.y);
    if (size && reaches(QRectF(at.x, at.y, size->width, size->height), v)) pictures.push_back(&e);
  }
  const bool watermark =
      page.watermark && !page.watermark->text.empty() && watermarkReach(*page.watermark).intersects(QPolygonF(v.square()));
  if (codes.empty() && texts.empty() && pictures.empty() && !watermark) return alone;

  const std::uint32_t px = std::min(LARGEST_JUDGED_SIDE, std::max<std::uint32_t>(
                                                              1, std::uint32_t(code.options.size) * JUDGED_SCALE));
  v.k = double(px) / double(v.side);
  // The picture the code's own verdict drew is reused when it has the pixels wanted.
  Result<Raster> printed = ownPicture.width == px && ownPicture.channels == 3 ? Result<Raster>(std::move(ownPicture))
                                                                           : qr_printed_raster(code.options, px);
  if (!printed.ok()) return fail(printed.error());
  QImage picture = QImage(printed->pixels.data(), int(px), int(px), int(printed->rowBytes()), QImage::Format_RGB888)
                       .convertToFormat(QImage::Format_RGB32);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setTransform(v.transform());
  for (const auto* c : codes) drawCode(p, *c, origin, v);
  for (const auto* t : texts) drawText(p, *t, origin, v);
  for (const auto* e : pictures) drawPicture(p, *e, origin, contentWidth, v);

  QrScanVerdict verdict = alone.value();
  const bool covered = !codes.empty() || !texts.empty() || !pictures.empty();
  // One reading of everything in the common case; a second, without the watermark, only to name
  // the reason when that one fails.
  QImage beforeWatermark;
  if (watermark) {
    if (covered) {
      p.end();
      beforeWatermark = picture.copy();
      p.begin(&picture);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.setTransform(v.transform());
    }
    drawWatermark(p, *page.watermark, v);
  }
  p.end();
  if (qr_raster_reads(rasterOf(picture), code.options.data)) return verdict;
  verdict.outcome = QrScanOutcome::DoesNotScan;
  const bool watermarkAlone = watermark && (!covered || qr_raster_reads(rasterOf(beforeWatermark), code.options.data));
  verdict.reason = watermarkAlone ? QrScanReason::WatermarkOverIt : QrScanReason::CoveredOnPage;
  return verdict;
}

}  // namespace linewright::engine
