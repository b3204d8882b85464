/*
 * Stores a small list of 32-bit images in one file and maps them back without copying. The file
 * holds a magic, a length-prefixed stamp, a count, then for each picture a 64-byte-aligned header
 * followed by rows of exactly width * 4 bytes. savePictures() validates its input, then writes
 * through AtomicFile and cancels on any failed write. loadPictures() maps the file, checks every
 * field against the expected stamp and sizes, and wraps the mapped pixels in QImages. Each image
 * owns its own shared_ptr to the mapping, released by the QImage cleanup function, so the file is
 * unmapped only when the last image is gone.
 */
#include "ui/startup/picture_cache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>
#include <string_view>

#include "document/atomic_file.h"

namespace linewright::ui {
namespace {

// "LWPICT02", the stamp's length and the stamp, the count, then per picture a header and its
// rows; every header and every picture's pixels start on a 64-byte boundary.
constexpr char MAGIC[8] = {'L', 'W', 'P', 'I', 'C', 'T', '0', '2'};
// Writer limits: the reader enforces MAX_SIDE and the count, and the stamp only by requiring an
// exact match.
constexpr quint32 MAX_STAMP = 64 * 1024;
constexpr quint32 MAX_PICTURES = 16;
constexpr int MAX_SIDE = 16384;
constexpr qint64 ALIGN = 64;

// Written and read as raw bytes in native layout and byte order: four quint32 values and a double.
struct PictureHeader {
  quint32 width;
  quint32 height;
  quint32 format;
  quint32 reserved;
  double dpr;
};

// Rounds up to a multiple of 64: 0 gives 0, 13 gives 64, 64 gives 64, 65 gives 128.
qint64 aligned(qint64 offset) { return (offset + ALIGN - 1) / ALIGN * ALIGN; }

bool supported(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// A missing file gives "path:-", an existing one "path:size:mtime", with the time in milliseconds
// since the epoch.
QByteArray describe(const QFileInfo& info) {
  if (!info.exists()) return info.filePath().toUtf8() + ":-";
  return info.filePath().toUtf8() + ':' + QByteArray::number(info.size()) + ':' +
         QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

// Keeps the mapping while any picture uses it.
struct Mapping {
  QFile file;
  uchar* data = nullptr;
  ~Mapping() {
    if (data) file.unmap(data);
  }
};

// This is the QImage cleanup function; each image gets its own heap-allocated shared_ptr, which is
// deleted here.
void releaseMapping(void* info) { delete static_cast<std::shared_ptr<Mapping>*>(info); }

}  // namespace

QByteArray pictureStamp(const QStringList& files, const QByteArray& extra) {
  QByteArray stamp = describe(QFileInfo(QCoreApplication::applicationFilePath()));
  for (const QString& file : files) stamp += '|' + describe(QFileInfo(file));
  return stamp + '|' + extra;
}

bool savePictures(const QString& path, const QByteArray& stamp, const std::vector<QImage>& pictures) {
  // An empty list passes and writes a file with a count of zero.
  if (stamp.size() > qsizetype(MAX_STAMP) || pictures.size() > MAX_PICTURES) return false;
  for (const QImage& p : pictures) {
    if (p.isNull() || !supported(p.format()) || p.width() > MAX_SIDE || p.height() > MAX_SIDE) return false;
  }
  // The result is not checked; if the folder cannot be made, open() below fails.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Written beside the old file and renamed over it, as every file the program writes.
  document::AtomicFile file;
  if (!file.open(QFile::encodeName(path).toStdString())) return false;
  qint64 at = 0;
  auto put = [&](const void* bytes, qint64 count) {
    if (!file.write(std::string_view(static_cast<const char*>(bytes), std::size_t(count)))) return false;
    at += count;
    return true;
  };
  // Writes zeros up to the next 64-byte boundary, and nothing when `at` is already aligned.
  auto pad = [&] {
    static const char zeros[ALIGN] = {};
    return put(zeros, aligned(at) - at);
  };
  const quint32 stampSize = quint32(stamp.size()), count = quint32(pictures.size());
  bool ok = put(MAGIC, sizeof MAGIC) && put(&stampSize, sizeof stampSize) && put(stamp.constData(), stamp.size()) &&
            put(&count, sizeof count);
  for (const QImage& p : pictures) {
    const PictureHeader h{quint32(p.width()), quint32(p.height()), quint32(p.format()), 0, p.devicePixelRatio()};
    // Padding both before and after the 24-byte header places the header and its pixels on 64-byte
    // boundaries, so the pixels start 64 bytes after their header.
    ok = ok && pad() && put(&h, sizeof h) && pad();
    // Rows are packed without bytesPerLine padding; the reader relies on this with its width * 4
    // stride.
    const qint64 rowBytes = qint64(p.width()) * 4;
    for (int y = 0; ok && y < p.height(); ++y) ok = put(p.constScanLine(y), rowBytes);
  }
  if (!ok) {
    file.cancel();
    return false;
  }
  return bool(file.commit());
}

std::optional<std::vector<QImage>> loadPictures(const QString& path, const QByteArray& stamp,
                                                const std::vector<QSize>& sizes) {
  auto mapping = std::make_shared<Mapping>();
  mapping->file.setFileName(path);
  if (!mapping->file.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 total = mapping->file.size();
  // The smallest file that can be accepted holds the magic and the stamp length, 12 bytes, plus 4
  // more.
  if (total < qint64(sizeof MAGIC + 8)) return std::nullopt;
  mapping->data = mapping->file.map(0, total);
  mapping->file.close();  // the mapping stays
  if (!mapping->data) return std::nullopt;
  const uchar* base = mapping->data;

  qint64 at = 0;
  auto take = [&](void* out, qint64 count) {
    // Every read is checked against the file size, so a truncated file fails instead of reading
    // past the mapping.
    if (count < 0 || at + count > total) return false;
    std::memcpy(out, base + at, std::size_t(count));
    at += count;
    return true;
  };
  char magic[sizeof MAGIC];
  quint32 stampSize = 0, count = 0;
  // The stamp is compared in place in the mapping, only after its length matches.
  if (!take(magic, sizeof magic) || std::memcmp(magic, MAGIC, sizeof MAGIC) != 0 ||
      !take(&stampSize, sizeof stampSize) || stampSize != quint32(stamp.size()) || at + stampSize > total ||
      std::memcmp(base + at, stamp.constData(), stampSize) != 0) {
    return std::nullopt;
  }
  at += stampSize;
  if (!take(&count, sizeof count) || count != sizes.size()) return std::nullopt;

  std::vector<QImage> pictures;
  pictures.reserve(sizes.size());
  for (const QSize& size : sizes) {
    // Seeks to the same boundaries that pad() wrote.
    at = aligned(at);
    PictureHeader h{};
    if (!take(&h, sizeof h)) return std::nullopt;
    const auto format = QImage::Format(h.format);
    if (h.width == 0 || h.height == 0 || h.width > MAX_SIDE || h.height > MAX_SIDE ||
        QSize(int(h.width), int(h.height)) != size || !supported(format) || !(h.dpr >= 0.5 && h.dpr <= 8)) {
      return std::nullopt;
    }
    at = aligned(at);
    const qint64 bytes = qint64(h.width) * 4 * qint64(h.height);
    if (at + bytes > total) return std::nullopt;
    // The stride matches the writer's packed rows. The new shared_ptr copy keeps the mapping alive
    // for this image.
    QImage picture(base + at, int(h.width), int(h.height), qsizetype(h.width) * 4, format, releaseMapping,
                   new std::shared_ptr<Mapping>(mapping));
    if (picture.isNull()) return std::nullopt;
    if (h.dpr != 1) picture.setDevicePixelRatio(h.dpr);  // a change of metadata may copy the pixels
    pictures.push_back(std::move(picture));
    at += bytes;
  }
  // Trailing bytes reject the file; with no sizes expected, the file must end right after the
  // count.
  if (at != total) return std::nullopt;
  return pictures;
}

}  // namespace linewright::ui
