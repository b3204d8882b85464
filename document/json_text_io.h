#pragma once
// JSON text in and out for template files, fast on the one thing these files hold in bulk:
// long base64 strings of image data (a 10 MB image is 14 MB of text).

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/core/result.h"

namespace linewright::document {

// Pretty text with two-space indentation, keys in stored order, non-ASCII written as is,
// integers without a fraction and other numbers in their shortest form; invalid UTF-8 becomes U+FFFD.
std::string writeJsonText(const nlohmann::ordered_json& value);

// The same text handed over in pieces to `sink` (each call gets the next piece, in order),
// so a large file is written without holding all of its text at once.
void writeJsonText(const nlohmann::ordered_json& value, const std::function<void(std::string_view)>& sink);

// Standard JSON parsing (the same acceptance and messages as nlohmann::json::parse); long plain
// string values are lifted out first so the parser does not walk them character by character.
// Failure: the parser's reason, e.g. "parse error at line 1, column 4: ...".
Result<nlohmann::json> readJsonText(std::string_view text);

}  // namespace linewright::document
