/*
 * Implements GuiImaging on Qt. It rasterises SVG straight into a raster's memory, reads the size
 * and format of picture bytes and decodes them through QImageReader, and draws shapes and pictures
 * over an RGB square. One static QtGuiImaging serves both qtGuiImaging() and the exported entry
 * point. setDecodingLimitMb sets Qt's process-wide reader limit and also keeps the value that
 * checkSvg passes to the SVG check. ensureApplication creates a QGuiApplication only when none
 * exists.
 */
#include "src/gui_imaging/qt_gui_imaging.h"

#include "src/gui_imaging/qt_svg_checks.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace linewright::engine {
namespace {

std::string readerError(const QImageReader& reader) {
  const std::string text = reader.errorString().toStdString();
  // Qt can leave its error text empty, so callers always get a non-empty message.
  return text.empty() ? std::string("Unknown error") : text;
}

// Qt reads through a QIODevice; the bytes are borrowed, not copied.
struct BorrowedReader {
  // The declaration order matters: bytes exist before buffer wraps them, and buffer before reader
  // reads from it. The caller's data must stay alive as long as this object.
  QByteArray bytes;
  QBuffer buffer;
  QImageReader reader;

  BorrowedReader(const std::uint8_t* data, std::size_t size)
      : bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDecideFormatFromContent(true);
    // Orientation metadata is not applied, so sizes and pixels are as stored.
    reader.setAutoTransform(false);
    reader.setDevice(&buffer);
  }
};

// A raster as Qt's picture, sharing its pixels where the formats agree (the raster outlives it).
QImage imageOf(const Raster& r) {
  const int w = int(r.width), h = int(r.height);
  const auto stride = qsizetype(r.rowBytes());
  switch (r.channels) {
    // These three wrap the raster's pixels without copying, so the image is usable only while the
    // raster's memory is.
    case 1: return QImage(r.pixels.data(), w, h, stride, QImage::Format_Grayscale8);
    case 3: return QImage(r.pixels.data(), w, h, stride, QImage::Format_RGB888);
    case 4: return QImage(r.pixels.data(), w, h, stride, QImage::Format_RGBA8888);
    // Gray with alpha has no matching Qt format here, so it is expanded to RGBA; gray 200 with
    // alpha 128 becomes 200, 200, 200, 128.
    case 2: {
      QImage out(w, h, QImage::Format_RGBA8888);
      if (out.isNull()) return out;
      for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = r.row(std::uint32_t(y));
        uchar* o = out.scanLine(y);
        for (int x = 0; x < w; ++x) o[4 * x] = o[4 * x + 1] = o[4 * x + 2] = in[2 * x], o[4 * x + 3] = in[2 * x + 1];
      }
      return out;
    }
    default: return {};
  }
}

QPainterPath pathOf(const std::vector<OutlineStep>& outline) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);  // glyph contours may overlap
  for (const OutlineStep& s : outline) {
    const QPointF to(s.to.x, s.to.y);
    switch (s.kind) {
      case OutlineStep::Kind::Move: path.moveTo(to); break;
      case OutlineStep::Kind::Line: path.lineTo(to); break;
      case OutlineStep::Kind::Quad: path.quadTo(QPointF(s.c1.x, s.c1.y), to); break;
      case OutlineStep::Kind::Cubic: path.cubicTo(QPointF(s.c1.x, s.c1.y), QPointF(s.c2.x, s.c2.y), to); break;
      case OutlineStep::Kind::Close: path.closeSubpath(); break;
    }
  }
  return path;
}

constexpr const char* SQUARE_FAILURE = "Failed to draw what the page prints over a QR code";

class QtGuiImaging final : public GuiImaging {
 public:
  Result<Raster> drawSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) override {
    // QImage takes int sides, so larger sizes are refused before any allocation.
    if (width == 0 || height == 0 || width > std::uint32_t(INT_MAX) || height > std::uint32_t(INT_MAX) ||
        svg.size() > std::size_t(std::numeric_limits<qsizetype>::max()))
      return fail("Failed to create pixmap for SVG rasterization");
    Raster out;
    try {
      out = makeRaster(width, height, 4, 0);
    } catch (const std::bad_alloc&) {
      return fail("Failed to create pixmap for SVG rasterization");
    }
    // Drawn straight into the raster's memory: RGBA byte order, premultiplied, transparent.
    QImage canvas(out.pixels.data(), int(width), int(height), qsizetype(out.rowBytes()),
                  QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return fail("Failed to create pixmap for SVG rasterization");
    QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
    if (!renderer.isValid()) return fail("Failed to parse SVG: the SVG renderer could not read the drawing");
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    renderer.render(&painter, QRectF(0, 0, width, height));
    // Painting is ended before the raster is returned, so all the drawing is in its pixels.
    painter.end();
    return out;
  }

  Result<PictureSize> readSize(const std::uint8_t* data, std::size_t size) override {
    BorrowedReader r(data, size);
    // canRead looks only at the header, and size() can still be invalid for formats that give no
    // size without decoding.
    if (!r.reader.canRead()) return fail(readerError(r.reader));
    const QSize s = r.reader.size();
    if (!s.isValid()) return fail("Image size unknown");
    return PictureSize{std::uint32_t(s.width()), std::uint32_t(s.height())};
  }

  Result<Raster> decode(const std::uint8_t* data, std::size_t size, std::uint32_t channels) override {
    BorrowedReader r(data, size);
    QImage image;
    if (!r.reader.read(&image) || image.isNull()) return fail(readerError(r.reader));
    // A channel count of 0 picks 4 when the picture has alpha and 3 otherwise; any request other
    // than 3 gets RGBA.
    if (channels == 0) channels = image.hasAlphaChannel() ? 4u : 3u;
    const QImage::Format format = channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    if (image.format() != format) image.convertTo(format);
    if (image.isNull()) return fail("Failed to convert the decoded image");
    Raster out = makeRaster(std::uint32_t(image.width()), std::uint32_t(image.height()), channels == 3 ? 3u : 4u);
    // Copied row by row because Qt pads scan lines to 4 bytes: a 5-pixel RGB888 line is 16 bytes
    // in Qt, holding 15 bytes of pixels.
    for (std::uint32_t y = 0; y < out.height; ++y) std::memcpy(out.row(y), image.constScanLine(int(y)), out.rowBytes());
    return out;
  }

  void setDecodingLimitMb(int megabytes) override {
    m_limitMb = megabytes;
    // The limit is process-wide and applies to every QImageReader, including those of readSize,
    // decode and format.
    QImageReader::setAllocationLimit(megabytes);
  }

  Result<SvgRootAttributes> checkSvg(std::string_view svg) override { return checkSvgWithQt(svg, m_limitMb); }

  bool hasApplication() override { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

  void routeQtMessages(void (*sink)(const char* message)) override {
    s_sink = sink;
    // Qt needs a plain function here, so the sink lives in the static s_sink. The message type and
    // context are dropped, and Qt's own output is replaced even when the sink is null.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
      if (s_sink) s_sink(message.toUtf8().constData());
    });
  }

  std::string format(const std::uint8_t* data, std::size_t size) override {
    BorrowedReader r(data, size);
    return r.reader.format().toStdString();
  }

  void ensureApplication(int argc, char** argv) override {
    if (QCoreApplication::instance() || !argv) return;
    // When no platform is set, offscreen lets a graphical application start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_argc = argc;  // QGuiApplication keeps a reference to it
    m_app = std::make_unique<QGuiApplication>(m_argc, argv);
  }

  // Destroys only an application this object created; one the host made is left alone.
  void releaseApplication() override { m_app.reset(); }

  Result<Raster> drawOverSquare(const Raster& base, const std::vector<SquareLayer>& layers) override {
    if (base.empty() || base.channels != 3 || base.width > std::uint32_t(INT_MAX) ||
        base.height > std::uint32_t(INT_MAX) || base.pixels.size() < base.rowBytes() * base.height)
      return fail(SQUARE_FAILURE);
    // The conversion to RGB32 yields a copy that QPainter draws into, so the base raster keeps its
    // pixels.
    QImage square = imageOf(base).convertToFormat(QImage::Format_RGB32);
    if (square.isNull()) return fail(SQUARE_FAILURE);
    QPainter p(&square);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Layers are drawn in order, so each later one lies over the earlier ones.
    for (const SquareLayer& layer : layers) {
      if (const auto* picture = std::get_if<SquarePicture>(&layer)) {
        // A picture without pixels is skipped, but one that imageOf cannot convert fails the whole
        // call.
        if (!picture->raster || picture->raster->empty()) continue;
        const QImage image = imageOf(*picture->raster);
        if (image.isNull()) return fail(SQUARE_FAILURE);
        p.drawImage(QRectF(picture->x, picture->y, picture->width, picture->height), image);
      } else if (const auto* shape = std::get_if<SquareShape>(&layer)) {
        // Multiply darkens what lies under the shape instead of covering it. The mode is reset
        // after each shape so that pictures drawn later use normal blending.
        p.setCompositionMode(shape->multiply ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
        p.fillPath(pathOf(shape->outline), QColor(shape->red, shape->green, shape->blue));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      }
    }
    p.end();
    const QImage rgb = square.convertToFormat(QImage::Format_RGB888);
    Raster out = makeRaster(base.width, base.height, 3);
    for (std::uint32_t y = 0; y < out.height; ++y) std::memcpy(out.row(y), rgb.constScanLine(int(y)), out.rowBytes());
    return out;
  }

 private:
  static inline void (*s_sink)(const char*) = nullptr;
  int m_limitMb = 512;
  int m_argc = 0;
  std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace

GuiImaging& qtGuiImaging() {
  // Created on first use and shared by every caller, the exported entry point included.
  static QtGuiImaging instance;
  return instance;
}

}  // namespace linewright::engine

// The module's entry point, looked up by name when the module is loaded.
extern "C" __attribute__((visibility("default"))) linewright::engine::GuiImaging* linewright_gui_imaging() {
  return &linewright::engine::qtGuiImaging();
}
