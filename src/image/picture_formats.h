#pragma once
// The formats a picture may come in, told from its content as Qt's readers tell it. PNG and JPEG
// are told by their signatures (the engine decodes them itself); anything else is asked of the
// picture module, which is loaded for it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/core/result.h"

namespace linewright::engine {

// Qt's name for the format ("png", "jpeg", "gif", "svg", "svgz", ...); empty when no reader takes
// the bytes, or when the picture module cannot be loaded to tell.
std::string pictureFormat(const std::uint8_t* data, std::size_t size);

// The format Qt's readers find in the bytes, as a person knows it: "PNG", "JPEG", "GIF", "WebP",
// "BMP", "TIFF", "SVG", "compressed SVG", "ICO", "PPM"... (upper case for others); empty when no
// reader takes the bytes.
std::string pictureFormatName(const std::uint8_t* data, std::size_t size);

// Image elements come in the formats the window shows on its page: PNG and JPEG (what its file
// chooser offers), GIF and WebP. Failure: "the picture is in TIFF format; images must be PNG, JPEG,
// GIF or WebP" with the format found. Bytes no reader takes pass; the decoder names them.
Status checkImageElementFormat(const std::uint8_t* data, std::size_t size);

}  // namespace linewright::engine
