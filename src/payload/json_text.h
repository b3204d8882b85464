#pragma once
// Reading JSON text strictly: the parsed value plus the places where an object
// repeated a key, which the payload reader refuses for the keys a record defines.

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/core/result.h"

namespace linewright::engine {

struct ParsedJson {
  nlohmann::json value;
  // JSON pointers ("/template/margins/top") of keys that appeared more than once in their object.
  std::set<std::string> duplicateKeys;
};

// Fails with "invalid JSON: {detail}" on malformed text.
Result<ParsedJson> parseJsonText(std::string_view text);

// Appends one JSON-pointer reference token (escaping '~' and '/').
std::string appendPointer(const std::string& base, std::string_view token);

}  // namespace linewright::engine
