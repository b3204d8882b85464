/*
 * Gets the picture bytes an SVG <image> reference may carry and asks Qt's readers what they hold.
 * Every distinct, non-empty decoding of the reference is kept once, and ContentReader decides the
 * format from the content.
 */
#include "src/image/svg_embedded.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>
#include <algorithm>

namespace linewright::engine {
namespace {

// A reader over borrowed bytes that tells the format from the content, as QImage::fromData does.
struct ContentReader {
  // The order matters. Members are built in declaration order, so the bytes exist before the
  // buffer set over them, and destroyed in reverse, so the reader goes before the buffer it reads.
  QByteArray bytes;
  QBuffer buffer;
  QImageReader reader;

  explicit ContentReader(const QByteArray& data) : bytes(data), buffer(&bytes) {
    buffer.open(QIODevice::ReadOnly);
    reader.setDecideFormatFromContent(true);
    reader.setDevice(&buffer);
  }
};

void addOnce(std::vector<QByteArray>& out, QByteArray bytes) {
  if (bytes.isEmpty()) return;
  if (std::find(out.begin(), out.end(), bytes) == out.end()) out.push_back(std::move(bytes));
}

}  // namespace

std::vector<QByteArray> embeddedPictureBytes(QStringView reference) {
  const QString text = reference.trimmed().toString();
  std::vector<QByteArray> out;
  // Qt 6.4's reading.
  const qsizetype marker = text.lastIndexOf(QLatin1String("base64,"));
  // Everything after the last "base64," is decoded as base64, whatever precedes it; 7 skips that
  // marker.
  if (marker >= 0) addOnce(out, QByteArray::fromBase64(text.mid(marker + 7).toLatin1()));
  // RFC 2397, as later versions of Qt read it.
  const qsizetype comma = text.indexOf(u',');
  if (comma >= 0) {
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toUtf8());
    // Base64 applies only when the part before the first comma ends in ";base64", in any case; the
    // payload is percent-decoded either way.
    if (text.left(comma).trimmed().endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
      addOnce(out, QByteArray::fromBase64(payload));
    else
      addOnce(out, payload);
  }
  return out;
}

EmbeddedPicture inspectEmbeddedPicture(const QByteArray& bytes) {
  ContentReader r(bytes);
  EmbeddedPicture picture;
  picture.format = r.reader.format();
  if (!picture.format.isEmpty() && !picture.format.startsWith("svg")) picture.size = r.reader.size();
  return picture;
}

QSize checkedSvgSize(const QByteArray& bytes) {
  ContentReader r(bytes);
  return r.reader.size();
}

}  // namespace linewright::engine
