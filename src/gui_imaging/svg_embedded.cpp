/*
 * Turns the text of an <image> data: reference into the byte strings Qt may draw, and asks the Qt
 * imaging module for their format and header size. embeddedPictureBytes tries two readings of the
 * reference and keeps each distinct non-empty result once. inspectEmbeddedPicture and
 * checkedSvgSize then hand those bytes to qtGuiImaging().
 */
#include "src/gui_imaging/svg_embedded.h"

#include <QString>
#include <algorithm>

#include "src/gui_imaging/qt_gui_imaging.h"

namespace linewright::engine {
namespace {

const std::uint8_t* bytesOf(const QByteArray& data) { return reinterpret_cast<const std::uint8_t*>(data.constData()); }

// Drops empty decodings and any already present, so two readings that agree yield a single entry.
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
  // 7 is the length of "base64,", so the decoded text starts right after its comma.
  if (marker >= 0) addOnce(out, QByteArray::fromBase64(text.mid(marker + 7).toLatin1()));
  // RFC 2397, as later versions of Qt read it.
  const qsizetype comma = text.indexOf(u',');
  if (comma >= 0) {
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toUtf8());
    // Only the part before the first comma decides whether the percent-decoded payload is also
    // base64-decoded.
    if (text.left(comma).trimmed().endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
      addOnce(out, QByteArray::fromBase64(payload));
    else
      addOnce(out, payload);
  }
  return out;
}

Result<EmbeddedPicture> inspectEmbeddedPicture(const QByteArray& bytes) {
  GuiImaging& imaging = qtGuiImaging();
  EmbeddedPicture picture;
  picture.format = imaging.format(bytesOf(bytes), std::size_t(bytes.size()));
  // Formats whose name starts with "svg" get no size here, and neither do bytes no reader
  // recognised (empty format).
  if (!picture.format.empty() && picture.format.rfind("svg", 0) != 0) {
    if (auto size = imaging.readSize(bytesOf(bytes), std::size_t(bytes.size())))
      picture.size = QSize(int(size->width), int(size->height));
  }
  return picture;
}

Result<QSize> checkedSvgSize(const QByteArray& bytes) {
  auto size = qtGuiImaging().readSize(bytesOf(bytes), std::size_t(bytes.size()));
  return size ? QSize(int(size->width), int(size->height)) : QSize();
}

}  // namespace linewright::engine
