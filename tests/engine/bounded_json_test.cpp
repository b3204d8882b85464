// The bounded JSON reader: the library's value for every text it accepts (byte lists aside), byte
// lists kept as bytes, and the two bounds (a byte list's length, the count of values) applied
// while the text is read.

#include <gtest/gtest.h>

#include <string>

#include "src/payload/bounded_json.h"

namespace linewright::engine {
namespace {

using nlohmann::json;

JsonBounds bytesUnder(const char* key, std::size_t maxBytes = 0) {
  JsonBounds b;
  b.byteLists = {{key, maxBytes, [](std::size_t n) { return std::to_string(n) + " bytes are too many"; }}};
  return b;
}

// Ordinary texts read to exactly the library's value, long strings and escapes included.
TEST(BoundedJson, ReadsWhatTheLibraryReads) {
  const std::string longText(10000, 'a');
  const std::string texts[] = {
      "null", "true", "-0", "1e308", "18446744073709551615", "-9223372036854775808", "0.1", R"("a\nb\u00e9\ud83d\ude00")",
      R"({"a":[1,2,{"b":null}],"c":{},"d":[]})", R"({"k":1,"k":2})", "[[[[[]]]]]",
      "\"" + longText + "\"", "{\"s\":\"" + longText + "\\n" + longText + "\"}", R"({"logo_data":[1,2,3]})"};
  for (const std::string& text : texts) {
    auto read = parseBoundedJson(text, JsonBounds{});
    ASSERT_TRUE(read.ok()) << text.substr(0, 60) << ": " << read.error();
    EXPECT_EQ(read->value, json::parse(text)) << text.substr(0, 60);
  }
}

TEST(BoundedJson, SyntaxErrorsAreTheLibrarysWithoutItsTag) {
  for (const char* text : {"", "{", "{\"a\":}", "[1,]", "\"\\x\"", "01", "[1] 2", "{\"a\" 1}", "\"\t\""}) {
    JsonFailure failure = JsonFailure::Bound;
    auto read = parseBoundedJson(text, JsonBounds{}, &failure);
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(failure, JsonFailure::Syntax) << text;
    std::string expected;
    try {
      const json ignored = json::parse(text);
    } catch (const json::parse_error& e) {
      expected = e.what();
      expected.erase(0, expected.find("] ") + 2);
    }
    EXPECT_EQ(read.error(), expected) << text;
  }
}

// A list under a byte key becomes binary when every item is an integer 0..255; any other item
// keeps it the array the library reads, in the same place.
TEST(BoundedJson, ByteListsBecomeBinaryOnlyWhenEveryItemIsAByte) {
  struct Case {
    const char* text;
    bool binary;
  } cases[] = {
      {R"({"k":[0,1,255]})", true},
      {R"({"k":[]})", true},
      {R"({"a":[{"x":1,"k":[7,8]}]})", true},
      {R"({"k":[1,256]})", false},
      {R"({"k":[1,-1]})", false},
      {R"({"k":[1,2.0]})", false},
      {R"({"k":[1,"2"]})", false},
      {R"({"k":[null]})", false},
      {R"({"k":[1,[2,3],{"k":[4]}]})", false},
      {R"({"k":[1,2],"j":[1,2]})", true},
      {R"([1,2,3])", false},
      {R"({"k":{"k":[5]}})", true},
  };
  for (const Case& c : cases) {
    auto read = parseBoundedJson(c.text, bytesUnder("k"));
    ASSERT_TRUE(read.ok()) << c.text << ": " << read.error();
    json expected = json::parse(c.text);
    if (c.binary) {
      // Every array stored directly under "k" is the binary of its numbers.
      std::vector<json*> pending{&expected};
      while (!pending.empty()) {
        json* v = pending.back();
        pending.pop_back();
        if (v->is_object()) {
          for (auto& [key, child] : v->items()) {
            if (key == "k" && child.is_array()) child = json::binary(child.get<std::vector<std::uint8_t>>());
            else pending.push_back(&child);
          }
        } else if (v->is_array()) {
          for (auto& child : *v) pending.push_back(&child);
        }
      }
    }
    EXPECT_EQ(read->value, expected) << c.text;
  }
}

// A byte list past its limit is refused at its end with the count of all its items (the ones past
// the limit are counted, not kept), named by its field; one at the limit is read.
TEST(BoundedJson, ByteListPastItsLimitIsRefusedWithItsFieldAndLength) {
  struct Case {
    const char* text;
    const char* error;  // empty: read
  } cases[] = {
      {R"({"k":[1,2,3,4]})", ""},
      {R"({"k":[1,2,3,4,5]})", "k: 5 bytes are too many"},
      {R"({"a":[{"b":{"k":[1,2,3,4,5,6]}}]})", "a[0].b.k: 6 bytes are too many"},
      {R"({"a":[0,{"k":[1,"x",3,4,5]}]})", "a[1].k: 5 bytes are too many"},
      {R"({"k":[1,2,3,4,[5,{"z":[6,7]}],8,9]})", "k: 7 bytes are too many"},
      {R"({"k":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})", "k: 20 bytes are too many"},
  };
  for (const Case& c : cases) {
    JsonFailure failure = JsonFailure::Syntax;
    auto read = parseBoundedJson(c.text, bytesUnder("k", 4), &failure);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(read.ok()) << c.text << ": " << read.error();
      continue;
    }
    ASSERT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(read.error(), c.error);
    EXPECT_EQ(failure, JsonFailure::Bound) << c.text;
  }
  // Malformed text inside a list past its limit is still a syntax error.
  JsonFailure failure = JsonFailure::Bound;
  EXPECT_FALSE(parseBoundedJson(R"({"k":[1,2,3,4,5,6,})", bytesUnder("k", 4), &failure).ok());
  EXPECT_EQ(failure, JsonFailure::Syntax);
}

// Values are counted as they are read: containers and scalars alike, but not the bytes of a byte
// list kept as binary (a list that stays an array counts its items).
TEST(BoundedJson, ValuesPastTheBoundAreRefused) {
  struct Case {
    const char* text;
    bool read;
  } cases[] = {
      {R"([1,2,3,4])", true},          // 5 values
      {R"([1,2,3,4,5])", false},       // 6
      {R"({"a":{"b":[null]}})", true},  // 4
      {R"([[],[],{},""])", true},
      {R"([[],[],{},"",0])", false},
      {R"({"k":[1,2,3,4,5,6,7,8,9]})", true},  // the object and one binary value
      {R"({"k":[1,2,3,4,-5]})", false},        // an array of five items
  };
  for (const Case& c : cases) {
    JsonBounds bounds = bytesUnder("k");
    bounds.maxValues = 5;
    JsonFailure failure = JsonFailure::Syntax;
    auto read = parseBoundedJson(c.text, bounds, &failure);
    EXPECT_EQ(read.ok(), c.read) << c.text;
    if (!read.ok()) {
      EXPECT_EQ(failure, JsonFailure::Bound) << c.text;
      EXPECT_EQ(read.error(), "the text holds more than 5 JSON values, the most that is read");
    }
  }
}

}  // namespace
}  // namespace linewright::engine
