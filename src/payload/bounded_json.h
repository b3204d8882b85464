#pragma once
// JSON text read into a value with bounds on what the value may cost: template files and command
// arguments come from outside, and a parsed JSON value takes ten to a hundred times the memory of
// its text when the text is many small values. Byte lists (logos, images) are kept as binary
// values, a byte each, and a logo longer than its limit is refused while it is read.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine {

// Most values one text may hold (every null, boolean, number, string, array and object, except
// the numbers of byte lists kept as binary). A page of a hundred elements holds a few thousand.
inline constexpr std::size_t MAX_JSON_VALUES = 1'000'000;

struct JsonBounds {
  // An array stored under one of these object keys whose items are all integers 0 to 255 becomes a
  // binary value; one holding anything else stays an array. When `maxBytes` is not 0, an array of
  // more items is refused once it ends, with tooLong(its item count); its items are counted, not
  // kept, from the limit on.
  struct ByteList {
    std::string key;
    std::size_t maxBytes = 0;
    std::function<std::string(std::size_t count)> tooLong;
  };
  std::vector<ByteList> byteLists;
  std::size_t maxValues = MAX_JSON_VALUES;
  // Collect the JSON pointers of keys an object repeats ("/template/margins/top").
  bool collectDuplicateKeys = false;
};

struct BoundedJson {
  nlohmann::json value;
  std::set<std::string> duplicateKeys;  // when collected
};

enum class JsonFailure {
  Syntax,  // the text is not JSON: the parser's reason
  Bound,   // the text is JSON but holds more than the bounds allow
};

// The value of `text`, accepting exactly what nlohmann::json::parse accepts (byte lists aside,
// the same value). Failure: the parser's reason without its "[json.exception...] " tag
// ("parse error at line 1, column 4: ..."), or for a bound "{field}: {tooLong(count)}" with the
// field written "template.qr_codes[0].options.logo_data", or "the text holds more than {maxValues}
// JSON values, the most that is read". `failure`, when given, receives which of the two it was.
Result<BoundedJson> parseBoundedJson(std::string_view text, const JsonBounds& bounds, JsonFailure* failure = nullptr);

}  // namespace linewright::engine
