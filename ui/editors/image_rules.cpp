/*
 * Turns chosen image bytes and typed field text into values or problems for the image and logo
 * editors. resizeImageIfNeeded decodes with QImageReader, shrinks oversized pictures and writes
 * them again as JPEG. The file checks each return an ImageFileProblem: a catalogue key with its
 * values, an English fallback and a prefix flag, which the caller shows. parseNumberEntry does the
 * parsing for imageSizeField, and compactNumber formats numbers for display. The functions share
 * no state apart from one static regular expression.
 */
#include "ui/editors/image_rules.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <span>

#include "document/file_checks.h"
#include "src/image/decoding_limit.h"

namespace linewright::ui {

Result<QByteArray> resizeImageIfNeeded(const QByteArray& bytes, int maxSide, double quality) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  QImageReader reader(&in);
  // With auto-transform off, the size read from the header and the decoded picture keep the file's
  // stored orientation, so the checks before and after decoding compare the same sides.
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  // If the header shows both sides within maxSide, the original bytes come back without a full
  // decode. A header whose size cannot be read falls through to a full read.
  if (size.isValid() && size.width() <= maxSide && size.height() <= maxSide) return bytes;
  // The shorter side is scaled in proportion and never drops below 1 px. At maxSide 8000, a 12000
  // x 300 picture gets 300 x 8000 / 12000 = 200.
  const auto scaledSide = [&](int side, int longer) {
    return std::max(1, int(std::lround(double(side) * maxSide / longer)));
  };
  // The longer side becomes maxSide, and a square counts as wide. At maxSide 8000, 10000 x 6000
  // becomes 8000 x 4800.
  const auto targetFor = [&](int w, int h) {
    const int longer = std::max(w, h);
    return w >= h ? QSize(maxSide, scaledSide(h, longer)) : QSize(scaledSide(w, longer), maxSide);
  };
  // Pictures beyond the engine's decoding limit are decoded reduced where the format can (JPEG
  // photos of any size); others are refused by the limit with its message.
  if (size.isValid() && engine::tooLargeToDecode(std::uint32_t(size.width()), std::uint32_t(size.height())) &&
      reader.supportsOption(QImageIOHandler::ScaledSize)) {
    // The reader then returns the picture already at the target size instead of at full size.
    reader.setScaledSize(targetFor(size.width(), size.height()));
  } else if (size.isValid()) {
    // Without reduced decoding, a picture over the limit is refused with the limit's own reason
    // before any pixels are read.
    if (auto tooLarge = engine::tooLargeToDecode(std::uint32_t(size.width()), std::uint32_t(size.height())))
      return fail("Failed to decode image: " + *tooLarge);
  }
  QImage image = reader.read();
  if (image.isNull()) return fail("Failed to decode image: " + reader.errorString().toStdString());
  const int w = image.width(), h = image.height();
  // A decode that turns out to fit, for example when the header size was unknown, keeps the
  // original bytes. A reduced decode is always encoded again, because its pixels are no longer the
  // file's.
  if (w <= maxSide && h <= maxSide && !reader.scaledSize().isValid()) return bytes;
  // A reduced decode already has the target size. Otherwise the target is computed from the
  // decoded dimensions.
  const QSize target = reader.scaledSize().isValid() ? reader.scaledSize() : targetFor(w, h);
  // JPEG has no alpha: see-through parts are laid on white, the colour of the paper a logo is printed on.
  QImage flat(target, QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretching to exactly the target is correct, because the target already keeps the aspect
    // ratio up to rounding.
    painter.drawImage(QRect(QPoint(0, 0), target), image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  QByteArray jpeg;
  QBuffer outBuffer(&jpeg);
  outBuffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&outBuffer, "jpeg");
  // Qt's writer takes quality from 0 to 100, so 0.92 becomes 92.
  writer.setQuality(int(std::lround(quality * 100)));
  if (!writer.write(flat)) return fail("Failed to encode image: " + writer.errorString().toStdString());
  return jpeg;
}

QString mediaTypeForFileName(const QString& fileName) {
  // The suffix is the text after the last dot, compared in lower case.
  const QString suffix = fileName.section(QLatin1Char('.'), -1).toLower();
  // QString::section returns the whole name when there is no dot, so a name like "png" with no dot
  // must not match.
  if (!fileName.contains(QLatin1Char('.'))) return {};
  if (suffix == QLatin1String("png")) return QStringLiteral("image/png");
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpe"))
    return QStringLiteral("image/jpeg");
  if (suffix == QLatin1String("gif")) return QStringLiteral("image/gif");
  if (suffix == QLatin1String("webp")) return QStringLiteral("image/webp");
  if (suffix == QLatin1String("bmp")) return QStringLiteral("image/bmp");
  if (suffix == QLatin1String("svg")) return QStringLiteral("image/svg+xml");
  return {};
}

// Only the "image/" prefix is tested here, so any image subtype passes.
std::optional<ImageFileProblem> checkImageFileBeforeRead(const QString& mediaType, qint64 size) {
  if (!mediaType.startsWith(QLatin1String("image/"))) {
    return ImageFileProblem{QStringLiteral("imageEditor.selectImageFile"), {}, {}, false};
  }
  // The test is strictly greater, so a file of exactly 10 MiB passes. The size shown is in MiB:
  // 12582912 bytes gives "12.00".
  if (size > IMAGE_FILE_LIMIT_BYTES) {
    const QString mb = QString::number(double(size) / 1048576.0, 'f', 2);
    return ImageFileProblem{QStringLiteral("imageEditor.fileSizeExceeds"), {{QStringLiteral("size"), mb}}, {}, false};
  }
  return std::nullopt;
}

std::optional<ImageFileProblem> checkImageFileBytes(const QByteArray& bytes, const QString& mediaType) {
  if (bytes.isEmpty()) return ImageFileProblem{QStringLiteral("imageEditor.emptyFile"), {}, {}, false};
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  // At most the first 8 bytes go to the document's signature check. A shorter file is checked with
  // its whole content.
  const std::span<const std::uint8_t> head(data, std::size_t(std::min<qsizetype>(8, bytes.size())));
  const Status check = document::validateFileSignature(head, mediaType.toStdString());
  if (check) return std::nullopt;
  // A failure without a message gets the generic validation key.
  if (check.error().empty()) {
    return ImageFileProblem{QStringLiteral("imageEditor.fileSignatureValidationFailed"), {}, {}, false};
  }
  // The document's English sentence is the fallback; the same three cases have catalogue texts.
  QString key = QStringLiteral("imageEditor.signatureNotAnImage");
  // For a declared PNG or JPEG type whose own signature test fails, the key names that format. Any
  // other failure keeps the generic not-an-image key.
  if (mediaType.startsWith(QLatin1String("image/png")) && !document::isValidPNGSignature(head)) {
    key = QStringLiteral("imageEditor.signatureNotPng");
  } else if ((mediaType.startsWith(QLatin1String("image/jpeg")) || mediaType.startsWith(QLatin1String("image/jpg"))) &&
             !document::isValidJPEGSignature(head)) {
    key = QStringLiteral("imageEditor.signatureNotJpeg");
  }
  return ImageFileProblem{key, {}, QString::fromStdString(check.error()), false};
}

// prefixError is true only here, so only read failures are shown after "Error: ".
ImageFileProblem readFailure(const QString& error) {
  return ImageFileProblem{QStringLiteral("imageEditor.failedToReadFile"),
                          {{QStringLiteral("error"), error.isEmpty() ? QStringLiteral("Unknown error") : error}},
                          {},
                          true};
}

std::optional<double> parseNumberEntry(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  if (!number.match(t).hasMatch()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  // The finite check keeps out values that do not fit a double.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

SizeFieldResult imageSizeField(const QString& text, double max) {
  SizeFieldResult r;
  // A blank entry is applied with no value, which means automatic size.
  if (text.trimmed().isEmpty()) {
    r.applied = true;
    return r;
  }
  const auto v = parseNumberEntry(text);
  if (!v) {
    // Text that is not a number leaves applied false, so the field changes nothing and only shows
    // its message.
    r.notANumber = true;
    return r;
  }
  r.applied = true;
  // With max 300, an entry of 450 becomes 300 with clamped true. A negative entry becomes 0.
  r.value = std::clamp(*v, 0.0, max);
  r.clamped = *r.value != *v;
  return r;
}

QString compactNumber(double value) {
  QString s = QString::number(value, 'f', 2);
  while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) s.chop(1);
  // A small negative such as -0.001 rounds to "-0.00", chops to "-0" and is shown as "0".
  return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

}  // namespace linewright::ui
