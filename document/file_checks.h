#pragma once
// Checks on outside files: image signatures and every path a file dialog returns.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace linewright::document {

// At least 8 bytes starting 137 80 78 71 13 10 26 10.
bool isValidPNGSignature(std::span<const std::uint8_t> bytes);
// At least 3 bytes starting 255 216 255.
bool isValidJPEGSignature(std::span<const std::uint8_t> bytes);

struct SignatureCheck {
  bool valid = false;
  std::optional<std::string> detectedType;  // "image/png", "image/jpeg" or none, from the bytes alone
  std::string error;                        // empty when valid
};
// `head`: the file's first bytes (8 suffice); `declaredType`: the media type the chooser derived from the name.
SignatureCheck validateFileSignature(std::span<const std::uint8_t> head, std::string_view declaredType);

struct PathCheck {
  bool valid = false;
  std::string error;  // empty when valid
};
// The file path rule for every path a save or open dialog returns (first failing check decides).
PathCheck validateFilePath(std::string_view path);
// The same rule for a path a person typed (the command line, the window's file argument): the path
// is first made absolute against the working folder and its "." and ".." segments are resolved by
// name, so "../letters/a.json" is an ordinary path while a percent-encoded "%2e%2e" still fails.
PathCheck validateTypedFilePath(std::string_view path);

// decodeURIComponent: %XX sequences decoded as UTF-8; none when a sequence is malformed.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace linewright::document
