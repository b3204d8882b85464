/*
 * Reads command arguments from text through parseBoundedJson under one fixed set of bounds, and
 * builds the JSON pointers that the payload reader uses.
 */
#include "src/payload/json_text.h"

#include <utility>

#include "src/core/logo_limits.h"

namespace linewright::engine {

std::string appendPointer(const std::string& base, std::string_view token) {
  std::string out = base;
  out += '/';
  for (char c : token) {
    // Each '~' and '/' is escaped as it is met, so the token "a/b" under "/x" gives "/x/a~1b".
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

Result<ParsedJson> parseJsonText(std::string_view text) {
  JsonFailure failure = JsonFailure::Syntax;
  auto parsed = parseBoundedJson(text, argumentBounds(), &failure);
  // Syntax failures gain the "invalid JSON: " prefix; bound failures keep their own message.
  if (!parsed) return fail(failure == JsonFailure::Syntax ? "invalid JSON: " + parsed.error() : parsed.error());
  return ParsedJson{std::move(parsed->value), std::move(parsed->duplicateKeys)};
}

const JsonBounds& argumentBounds() {
  // Built once on the first call and shared after that; repeated keys are collected for the
  // payload reader's duplicate check.
  static const JsonBounds bounds = [] {
    JsonBounds b;
    b.collectDuplicateKeys = true;
    // Logos are refused past their limit as they are read; images have no limit of their own.
    b.byteLists = {{"logo_data", MAX_LOGO_BYTES, logoSizeMessage},
                   {"logoData", MAX_LOGO_BYTES, logoSizeMessage},
                   {"image_data", 0, nullptr}};
    return b;
  }();
  return bounds;
}

}  // namespace linewright::engine
