#include "src/gui_imaging/qt_gui_imaging.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>

namespace linewright::engine {
namespace {

std::string readerError(const QImageReader& reader) {
  const std::string text = reader.errorString().toStdString();
  return text.empty() ? std::string("Unknown error") : text;
}

// Qt reads through a QIODevice; the bytes are borrowed, not copied.
struct BorrowedReader {
  QByteArray bytes;
  QBuffer buffer;
  QImageReader reader;

  BorrowedReader(const std::uint8_t* data, std::size_t size)
      : bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    reader.setDevice(&buffer);
  }
};

class QtGuiImaging final : public GuiImaging {
 public:
  Result<Raster> drawSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) override {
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
    painter.end();
    return out;
  }

  Result<PictureSize> readSize(const std::uint8_t* data, std::size_t size) override {
    BorrowedReader r(data, size);
    if (!r.reader.canRead()) return fail(readerError(r.reader));
    const QSize s = r.reader.size();
    if (!s.isValid()) return fail("Image size unknown");
    return PictureSize{std::uint32_t(s.width()), std::uint32_t(s.height())};
  }

  Result<Raster> decode(const std::uint8_t* data, std::size_t size, std::uint32_t channels) override {
    BorrowedReader r(data, size);
    QImage image;
    if (!r.reader.read(&image) || image.isNull()) return fail(readerError(r.reader));
    if (channels == 0) channels = image.hasAlphaChannel() ? 4u : 3u;
    const QImage::Format format = channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    if (image.format() != format) image.convertTo(format);
    if (image.isNull()) return fail("Failed to convert the decoded image");
    Raster out = makeRaster(std::uint32_t(image.width()), std::uint32_t(image.height()), channels == 3 ? 3u : 4u);
    for (std::uint32_t y = 0; y < out.height; ++y) std::memcpy(out.row(y), image.constScanLine(int(y)), out.rowBytes());
    return out;
  }

  void setDecodingLimitMb(int megabytes) override { QImageReader::setAllocationLimit(megabytes); }

  std::string format(const std::uint8_t* data, std::size_t size) override {
    BorrowedReader r(data, size);
    return r.reader.format().toStdString();
  }

  void ensureApplication(int argc, char** argv) override {
    if (QCoreApplication::instance() || !argv) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    m_argc = argc;  // QGuiApplication keeps a reference to it
    m_app = std::make_unique<QGuiApplication>(m_argc, argv);
  }

  void releaseApplication() override { m_app.reset(); }

 private:
  int m_argc = 0;
  std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace

GuiImaging& qtGuiImaging() {
  static QtGuiImaging instance;
  return instance;
}

}  // namespace linewright::engine

// The module's entry point, looked up by name when the module is loaded.
extern "C" __attribute__((visibility("default"))) linewright::engine::GuiImaging* linewright_gui_imaging() {
  return &linewright::engine::qtGuiImaging();
}
