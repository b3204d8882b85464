#pragma once
// Plain text helpers shared by the engine, the document and the window.

#include <string>
#include <string_view>

namespace linewright::engine {

// `text` without leading and trailing white space (space, \t, \n, \v, \f, \r).
std::string_view trim(std::string_view text);
// True when `text` holds nothing but white space.
inline bool isBlank(std::string_view text) { return trim(text).empty(); }

// Unicode scalar values of UTF-8 text; each byte of a malformed sequence, an overlong form, a
// surrogate or a value past U+10FFFF becomes U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

}  // namespace linewright::engine
