#pragma once
// Reading JSON text strictly: the parsed value plus the places where an object
// repeated a key, which the payload reader refuses for the keys a record defines.

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/core/result.h"
#include "src/payload/bounded_json.h"

namespace linewright::engine {

struct ParsedJson {
  nlohmann::json value;
  // JSON pointers ("/template/margins/top") of keys that appeared more than once in their object.
  std::set<std::string> duplicateKeys;
};

// Reads command arguments within argumentBounds(): byte lists ("logo_data", "logoData",
// "image_data") arrive as binary values. Fails with "invalid JSON: {detail}" on malformed text,
// and with the bound's own message ("template.qr_codes[0].options.logo_data: Logo data size ...",
// "the text holds more than 1000000 JSON values, ...") on text that holds too much.
Result<ParsedJson> parseJsonText(std::string_view text);

// The bounds of command arguments read from text.
const JsonBounds& argumentBounds();

// Appends one JSON-pointer reference token (escaping '~' and '/').
std::string appendPointer(const std::string& base, std::string_view token);

}  // namespace linewright::engine
