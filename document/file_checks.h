#pragma once
// Checks on outside files: image signatures and every path a file dialog returns.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::document {

// At least 8 bytes starting 137 80 78 71 13 10 26 10.
bool isValidPNGSignature(std::span<const std::uint8_t> bytes);
// At least 3 bytes starting 255 216 255.
bool isValidJPEGSignature(std::span<const std::uint8_t> bytes);

// "image/png", "image/jpeg" or none, from the first bytes alone.
std::optional<std::string> detectedImageType(std::span<const std::uint8_t> head);
// `head`: the file's first bytes (8 suffice); `declaredType`: the media type the chooser derived from
// the name. Failure: "File signature does not match PNG MIME type. ..." (and the JPEG and the
// neither-format messages).
Status validateFileSignature(std::span<const std::uint8_t> head, std::string_view declaredType);

// The file path rule for every path a save or open dialog returns (first failing check decides),
// on the path as the system names it: nothing in it is decoded. Failure: the rule's message, e.g.
// "Directory traversal detected. Path contains invalid characters.".
Status validateFilePath(std::string_view path);
// The same rule for a path a person typed (the command line, the window's file argument): the path
// is first made absolute against the working folder and its "." and ".." segments are resolved by
// name, so "../letters/a.json" is an ordinary path while a percent-encoded "%2e%2e" still fails.
Status validateTypedFilePath(std::string_view path);

}  // namespace linewright::document
