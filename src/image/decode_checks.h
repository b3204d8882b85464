#pragma once
// What every engine decoder checks before it reads a picture: SVG text is self-contained
// (svg_checks.h), the file is complete (picture_damage.h), and the picture fits the decoding
// limit once its size is known (decoding_limit.h).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/core/result.h"

namespace linewright::engine {

// For the `size` bytes at `data`, whose format Qt's readers call `format` ("png", "svg", ...):
// checkSvgPicture, then checkPictureComplete. Failure: the first refusal's message.
Status checkBeforeDecoding(std::string_view format, const std::uint8_t* data, std::size_t size);

// The decoding limit's "the picture is too large: ..." when width x height pixels exceed it.
Status checkDecodedSize(std::uint32_t width, std::uint32_t height);

}  // namespace linewright::engine
