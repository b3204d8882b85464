/*
 * Decodes image elements' bytes on the global thread pool and caches, per element id, the decoded
 * picture, its natural size and one scaled pixmap. request compares the byte fingerprint with the
 * entry; when it differs, it resets the entry under a new generation and starts decodePicture. The
 * continuation runs in this object's context, discards results whose generation no longer matches,
 * and emits pictureReady. scaledFor and naturalSizeMm read Ready entries only. m_running counts
 * decodes in flight, so waitForDecodes and the destructor can drain them.
 */
#include "ui/canvas/image_previews.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <unordered_set>

#include "ui/canvas/canvas_geometry.h"
#include "ui/diagnostics/diagnostic_logger.h"

namespace linewright::ui {

namespace {

struct Decoded {
  QImage picture;
  QSize natural;  // before the reduction to MAX_DECODED_SIDE
  QString error;
};

// The type comes from the magic bytes, and substr(6) turns "image/png" into the reader's format
// name "png". fromRawData wraps the bytes without copying, so they must stay valid until read()
// returns; `bytes` holds them for the whole function.
Decoded decodePicture(document::Bytes bytes) {
  const std::string mime = detectImageMimeType(std::span<const std::uint8_t>(*bytes));
  if (mime.empty()) return {{}, {}, QStringLiteral("unknown image type")};
  const QByteArray format = QByteArray::fromStdString(mime.substr(6));  // after "image/"
  QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  QBuffer buffer(&raw);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  // Oversized pictures are scaled while decoding, keeping proportions: 4800 x 1200 is read as 2400
  // x 600.
  if (size.isValid() && std::max(size.width(), size.height()) > ImagePreviews::MAX_DECODED_SIDE) {
    reader.setScaledSize(size.scaled(ImagePreviews::MAX_DECODED_SIDE, ImagePreviews::MAX_DECODED_SIDE,
                                     Qt::KeepAspectRatio));
  }
  QImage picture = reader.read();
  if (picture.isNull()) return {{}, {}, reader.errorString()};
  // The reduction keeps the proportions; an orientation turn swaps the sides.
  QSize natural = size.isValid() ? size : picture.size();
  // The header size is taken before auto-transform. A header of 4000 x 3000 whose orientation
  // turns the picture to 1800 x 2400 yields a natural size of 3000 x 4000.
  if ((natural.width() > natural.height()) != (picture.width() > picture.height())) natural.transpose();
  return {picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), natural, {}};
}

}  // namespace

ImagePreviews::ImagePreviews(QObject* parent) : QObject(parent) {}

ImagePreviews::~ImagePreviews() { waitForDecodes(); }

// A Failed entry with the same fingerprint is returned without retrying. Resetting the entry
// clears the old picture, so it is not shown while the new bytes decode.
ImagePreviews::State ImagePreviews::request(const document::ImageElement& image) {
  if (!image.hasImage()) return State::None;
  const std::string fingerprint = computeImageFingerprint(image.image_data);
  Entry& entry = m_entries[image.id];
  if (entry.fingerprint == fingerprint && entry.state != State::None) return entry.state;
  entry = Entry{fingerprint, State::Decoding, {}, {}, {}, {}, ++m_generation};
  const quint64 generation = entry.generation;
  const std::string id = image.id;
  ++m_running;
  QPointer<ImagePreviews> self(this);
  QtConcurrent::run(QThreadPool::globalInstance(), decodePicture, image.image_data)
      .then(this, [self, id, generation](const Decoded& decoded) {
        if (!self) return;
        // m_running drops before the generation check, so stale results still count down.
        --self->m_running;
        auto it = self->m_entries.find(id);
        if (it == self->m_entries.end() || it->second.generation != generation) return;
        if (decoded.picture.isNull()) {
          it->second.state = State::Failed;
          DiagnosticLogger::instance().logError(
              QStringLiteral("Failed to decode image %1: %2").arg(QString::fromStdString(id), decoded.error));
        } else {
          it->second.state = State::Ready;
          it->second.picture = decoded.picture;
          it->second.natural = decoded.natural;
        }
        emit self->pictureReady();
      });
  return State::Decoding;
}

// The cache holds one size per element, measured in device pixels: 100 x 50 at dpr 2 is 200 x 100.
// A different size rescales from the full decoded picture.
QPixmap ImagePreviews::scaledFor(const document::ImageElement& image, QSize size, qreal dpr) {
  auto it = m_entries.find(image.id);
  if (it == m_entries.end() || it->second.state != State::Ready || size.isEmpty()) return {};
  Entry& e = it->second;
  // Filled edge to edge: the box already has the proportions the page prints the picture in.
  const QSize fitted = size * dpr;
  if (e.scaledSize != fitted || e.scaled.isNull()) {
    QImage scaled = e.picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    e.scaled = QPixmap::fromImage(std::move(scaled));
    e.scaled.setDevicePixelRatio(dpr);
    e.scaledSize = fitted;
  }
  return e.scaled;
}

std::optional<SizeMm> ImagePreviews::naturalSizeMm(const document::ImageElement& image) const {
  auto it = m_entries.find(image.id);
  if (it == m_entries.end() || it->second.state != State::Ready || it->second.natural.isEmpty()) return std::nullopt;
  return SizeMm{it->second.natural.width() / document::PIXELS_TO_MM, it->second.natural.height() / document::PIXELS_TO_MM};
}

// Decodes already running are not cancelled; their results find no entry and are dropped.
void ImagePreviews::retain(const std::vector<document::ImageElement>& images) {
  std::unordered_set<std::string> ids;
  for (const auto& image : images) ids.insert(image.id);
  std::erase_if(m_entries, [&](const auto& entry) { return !ids.count(entry.first); });
}

// sendPostedEvents delivers the queued continuations that decrement m_running; without it the loop
// would never end.
void ImagePreviews::waitForDecodes() {
  while (m_running > 0) {
    QThreadPool::globalInstance()->waitForDone(10);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

}  // namespace linewright::ui
