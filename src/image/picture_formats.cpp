#include "src/image/picture_formats.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <limits>

namespace linewright::engine {
namespace {

struct Name {
  const char* qt;
  const char* shown;
};

constexpr Name NAMES[] = {
    {"png", "PNG"},   {"jpeg", "JPEG"}, {"jpg", "JPEG"},  {"gif", "GIF"},   {"webp", "WebP"},
    {"bmp", "BMP"},   {"tiff", "TIFF"}, {"tif", "TIFF"},  {"svg", "SVG"},   {"svgz", "compressed SVG"},
    {"ico", "ICO"},   {"cur", "CUR"},   {"icns", "ICNS"}, {"jp2", "JPEG 2000"},
};

bool allowedForImageElements(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "gif" || format == "webp";
}

QByteArray readerFormat(const std::uint8_t* data, std::size_t size) {
  if (size > std::size_t(std::numeric_limits<qsizetype>::max())) return {};
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader;
  reader.setDecideFormatFromContent(true);
  reader.setDevice(&buffer);
  return reader.format();
}

std::string shownName(const QByteArray& format) {
  for (const Name& n : NAMES)
    if (format == n.qt) return n.shown;
  return format.toUpper().toStdString();
}

}  // namespace

std::string pictureFormatName(const std::uint8_t* data, std::size_t size) {
  const QByteArray format = readerFormat(data, size);
  return format.isEmpty() ? std::string() : shownName(format);
}

Status checkImageElementFormat(const std::uint8_t* data, std::size_t size) {
  const QByteArray format = readerFormat(data, size);
  if (format.isEmpty() || allowedForImageElements(format)) return {};
  return fail("the picture is in " + shownName(format) + " format; images must be PNG, JPEG, GIF or WebP");
}

}  // namespace linewright::engine
