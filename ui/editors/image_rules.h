#pragma once
// Image and logo file rules of the editors, without widgets: the logo downscaling, the image
// editor's checks of a chosen file in their fixed order, and the typed number fields.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "src/core/result.h"

namespace linewright::ui {

inline constexpr qint64 IMAGE_FILE_LIMIT_BYTES = 10 * 1024 * 1024;
inline constexpr int IMAGE_BANNER_MS = 5000;  // image editor file messages
inline constexpr int FIELD_MESSAGE_MS = 3000;  // image size, position (image) and watermark notes
inline constexpr int TEXT_MESSAGE_MS = 5000;   // text editor messages

// The bytes unchanged when both sides are at most `maxSide` px; otherwise the picture scaled so
// the longer side is `maxSide` (the other round(side x maxSide / longer)) and encoded as JPEG at
// `quality` (0..1). Fails when the bytes cannot be decoded or the JPEG cannot be written.
Result<QByteArray> resizeImageIfNeeded(const QByteArray& bytes, int maxSide = 8000, double quality = 0.92);

// The media type a file chooser derives from a name: "image/png", "image/jpeg", other image
// types ("image/gif", ...), or empty when the name is not an image's.
QString mediaTypeForFileName(const QString& fileName);

// One failed step of the image file checks: a catalogue key with values, or fixed English text.
struct ImageFileProblem {
  QString key;                    // catalogue key; empty when `text` stands alone
  QHash<QString, QString> values;  // placeholder values of the key
  QString text;                   // English fallback (the document's signature messages)
  bool prefixError = false;       // shown after "Error: "
};
// Steps 2, 3 (before reading): not an image type; over 10 MB (size in MiB to two decimals).
std::optional<ImageFileProblem> checkImageFileBeforeRead(const QString& mediaType, qint64 size);
// Steps 5, 6 (after reading): empty; signature of the first 8 bytes against the declared type.
std::optional<ImageFileProblem> checkImageFileBytes(const QByteArray& bytes, const QString& mediaType);
// "Failed to read file: {error}" with "Unknown error" for an empty error, prefixed by "Error: ".
ImageFileProblem readFailure(const QString& error);

// A number typed or pasted into a numeric field: blanks around it allowed, "," not a decimal
// point, no exponent; none for anything else (and for an empty entry).
std::optional<double> parseNumberEntry(const QString& text);

// The image width or height field: empty is "automatic"; a number is held to 0..max.
struct SizeFieldResult {
  bool applied = false;                 // false: the entry changes nothing
  std::optional<double> value;          // mm; none = automatic
  bool clamped = false;                 // show the clamped message with `value`
  bool notANumber = false;              // show "Value must be a number"
};
SizeFieldResult imageSizeField(const QString& text, double max);

// A bounded number in a short form: whole numbers without decimals, others with up to two.
QString compactNumber(double value);

}  // namespace linewright::ui
