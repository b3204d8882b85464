#pragma once
// What every engine decoder checks before Qt reads a picture: the decoding limit is in force, SVG
// text is self-contained (svg_checks.h), the file is complete (picture_damage.h), and the picture
// fits the limit once its size is known.

#include <QSize>
#include <cstddef>
#include <cstdint>

#include "src/core/result.h"

class QImageReader;

namespace linewright::engine {

// For `reader`, set up to tell the format from content over the `size` bytes at `data`: applies
// the decoding limit, then checkSvgPicture, then checkPictureComplete. Failure: the first
// refusal's message.
Status checkBeforeDecoding(QImageReader& reader, const std::uint8_t* data, std::size_t size);

// The decoding limit's "the picture is too large: ..." when `pixels` (the size the reader will
// allocate) in the reader's pixel format, at no less than 4 bytes a pixel, exceed it. An invalid
// size passes (the decoder reports it).
Status checkDecodedSize(const QImageReader& reader, QSize pixels);

}  // namespace linewright::engine
