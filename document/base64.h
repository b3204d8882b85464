#pragma once
// Standard base64 (RFC 4648) for image bytes inside template files.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"

namespace linewright::document {

// Standard alphabet with "=" padding.
std::string arrayToBase64(std::span<const std::uint8_t> bytes);
// The same text appended to `out`.
void appendBase64(std::span<const std::uint8_t> bytes, std::string& out);
// Standard alphabet; white space ignored; padding optional. Fails with the reason
// (e.g. "invalid character '!' at position 3"); a data: URL ("data:image/png;base64,...") is
// named as such, with the prefix to remove.
Result<std::vector<std::uint8_t>> base64ToArray(std::string_view text);

}  // namespace linewright::document
