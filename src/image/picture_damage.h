#pragma once
// Whether an encoded picture holds all of itself. Qt's JPEG, GIF and BMP readers draw a file that
// stops early as far as it goes and fill the rest (grey, black, or nothing at all) without
// reporting an error, and their warnings are no dependable signal; so the file's own structure is
// read through to its end before it is decoded.

#include <cstddef>
#include <cstdint>

#include "src/core/result.h"

namespace linewright::engine {

// Reads the structure of a JPEG (markers and scans up to the end-of-image marker), PNG (chunks up
// to IEND), GIF (blocks up to the end of the first picture's data), BMP (the pixel rows its
// header announces, or the run-length data up to its end) or WebP (the RIFF size) picture; other
// formats pass unread. Linear in `size`, reads nothing beyond it. Failure: "the picture is damaged
// (the JPEG file ends before the picture does)", with the format's name.
Status checkPictureComplete(const std::uint8_t* data, std::size_t size);

}  // namespace linewright::engine
