#pragma once
// JSON text in and out for template files, fast on the one thing these files hold in bulk:
// long base64 strings of image data (a 10 MB image is 14 MB of text).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/core/result.h"
#include "src/payload/bounded_json.h"

namespace linewright::document {

// Pretty text with two-space indentation, keys in stored order, non-ASCII written as is,
// integers without a fraction and other numbers in their shortest form; invalid UTF-8 becomes U+FFFD.
std::string writeJsonText(const nlohmann::ordered_json& value);

// The same text handed over in pieces to `sink` (each call gets the next piece, in order),
// so a large file is written without holding all of its text at once.
void writeJsonText(const nlohmann::ordered_json& value, const std::function<void(std::string_view)>& sink);

// Asked for every string value before it is written: true when it has written the value itself
// (quotes included, valid JSON) to the sink it is given, false to have it written as usual.
using StringWriter =
    std::function<bool(const std::string& value, const std::function<void(std::string_view)>& sink)>;
void writeJsonText(const nlohmann::ordered_json& value, const std::function<void(std::string_view)>& sink,
                   const StringWriter& strings);

// Standard JSON parsing (the same acceptance and messages as nlohmann::json::parse) within the
// default engine::JsonBounds (at most MAX_JSON_VALUES values); long plain string values are lifted
// out first so the parser does not walk them character by character.
// Failure: the parser's reason, e.g. "parse error at line 1, column 4: ...", or the bound's.
Result<nlohmann::json> readJsonText(std::string_view text);

// Long plain strings that stayed in the text: the parsed value holds a stand-in string for
// each, and resolve() gives the text back. Valid while the text lives.
class KeptStrings {
 public:
  // The string's own text when `value` is one of the stand-ins, else `value` itself.
  std::string_view resolve(const std::string& value) const;

 private:
  friend Result<nlohmann::json> readJsonText(std::string_view, std::string_view, KeptStrings&,
                                             const engine::JsonBounds&, engine::JsonFailure*);
  std::string m_prefix;                  // every stand-in starts with it
  std::vector<std::string_view> m_text;  // by stand-in number
};

// The same parsing within `bounds`, except that long plain strings stored under the object key
// `keepKey` are not copied into the value but kept in `text` (see KeptStrings): a 10 MB image's
// base64 is then decoded straight from the file's text. `failure`, when given, tells a syntax
// error from a bound.
Result<nlohmann::json> readJsonText(std::string_view text, std::string_view keepKey, KeptStrings& kept,
                                    const engine::JsonBounds& bounds = {}, engine::JsonFailure* failure = nullptr);

}  // namespace linewright::document
