#pragma once
// Pictures embedded in SVG as data: URLs. Qt draws an <image> whose reference is a data: URL from
// the bytes inside it, and it takes those bytes for whatever format their content shows, SVG
// included; so the checks of svg_checks.h must see the same bytes Qt will.

#include <QByteArray>
#include <QSize>
#include <QStringView>
#include <string>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine {

// The bytes Qt may draw for an <image> reference that starts with "data:": those Qt 6.4 takes
// (the base64 text after the last "base64,", unknown characters skipped) and those a reading by
// RFC 2397 gives (the text after the first comma, percent-decoded, and base64-decoded when the
// media type ends in ";base64"), each once. Empty when neither gives any bytes.
std::vector<QByteArray> embeddedPictureBytes(QStringView reference);

struct EmbeddedPicture {
  std::string format;  // Qt's name for the format its readers find in the bytes ("svg", "png"...); empty: none
  QSize size;         // the size the header announces; invalid when unknown or not yet safe to ask (SVG)
};

// The format of `bytes` as QImage::fromData would find it, and for formats other than SVG (whose
// size Qt learns only by parsing the drawing) the size from the header.
Result<EmbeddedPicture> inspectEmbeddedPicture(const QByteArray& bytes);

// The default size Qt gives an SVG drawing once it has been checked: parses it with Qt's reader.
// Invalid when the reader gives none.
Result<QSize> checkedSvgSize(const QByteArray& bytes);

}  // namespace linewright::engine
