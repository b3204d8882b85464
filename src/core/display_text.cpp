#include "src/core/display_text.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace linewright::engine {
namespace {

// Length of the UTF-8 sequence starting at `i` and its code point; 0 when the bytes are no valid
// sequence (overlong forms, surrogates and values above U+10FFFF included).
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

bool needsEscape(char32_t cp) {
  return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) ||  // C0, DEL, C1 (CSI among them)
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||  // bidi embeddings, isolates
         cp == 0x200E || cp == 0x200F || cp == 0x061C ||                      // direction marks
         cp == 0x2028 || cp == 0x2029;                                       // line and paragraph separators
}

void appendEscape(std::string& out, char32_t cp) {
  switch (cp) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
  out += buf;
}

// What is shown of `text`, and the note that says it was cut (empty when whole).
std::pair<std::string, std::string> shown(std::string_view text, std::size_t limit, bool quoted) {
  std::string out;
  out.reserve(std::min<std::size_t>(text.size(), limit * 4) + 8);
  std::size_t i = 0, characters = 0;
  while (i < text.size() && characters < limit) {
    char32_t cp = 0;
    const std::size_t len = decodeOne(text, i, cp);
    if (len == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
      out += buf;
      i += 1;
    } else {
      if (needsEscape(cp)) appendEscape(out, cp);
      else if (quoted && (cp == '"' || cp == '\\')) (out += '\\') += static_cast<char>(cp);
      else out.append(text, i, len);
      i += len;
    }
    ++characters;
  }
  std::string note;
  if (i < text.size()) note = "\u2026 (" + std::to_string(text.size()) + " bytes)";
  return {std::move(out), std::move(note)};
}

}  // namespace

std::string displayText(std::string_view text, std::size_t limit) {
  auto [body, note] = shown(text, limit, false);
  return body + note;
}

std::string displayQuoted(std::string_view text, std::size_t limit) {
  // The cut note stays outside the quotes: the quoted part is exactly what is shown of the value.
  auto [body, note] = shown(text, limit, true);
  return "\"" + body + "\"" + note;
}

std::string displayNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Whole numbers a person would write out are written out (100000, not 1e+05).
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string leadingCharacters(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t characters = 0, i = 0;
  while (i < text.size() && characters < limit) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - i);
    if (b < 0x20 || b == 0x7F) out += ' ';
    else out.append(text, i, length);
    i += length;
    ++characters;
  }
  if (i < text.size()) out += "\u2026";
  return out;
}

}  // namespace linewright::engine
