#include "document/template_text_check.h"

#include <vector>

namespace linewright::document {
namespace {

// One level of nesting. An object holds the last key read; an array's index starts at 0 and grows
// with each comma.
struct Step {
  std::string key;   // in an object: the key of the value being read
  long index = -1;   // in an array: the index of the value being read
  // Chooses whether describe() prints this level's key or its bracketed index.
  bool object = false;
};

// Returns -1 for any non-hex character, which makes escapeAt fail.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

long escapeAt(std::string_view s, std::size_t i) {  // the value of "\uXXXX" at i, or -1
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  long v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = hexValue(s[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// Bytes of the valid UTF-8 sequence at i (overlong forms, surrogates and values past U+10FFFF
// are not valid), or 0.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return 1;
  // F0-F4 start four bytes, E0-EF three and C2-DF two; 80-C1 (continuation bytes and overlong
  // two-byte leads) give 0.
  const std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  // Keeps the payload bits of the lead byte: 5 for two bytes, 4 for three, 3 for four.
  unsigned long cp = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  // Rejects forms a shorter sequence could encode. For example, E0 80 80 decodes to 0, below
  // 0x800.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// True when the string starting after the quote at `i` is valid text; `end` gets the index of
// its closing quote (or the text's end).
bool validString(std::string_view s, std::size_t i, std::size_t& end) {
  // Scanning goes on after a bad character, so end still lands on the closing quote and the caller
  // resumes after the string.
  bool ok = true;
  for (++i; i < s.size() && s[i] != '"';) {
    if (s[i] == '\\') {
      const long v = escapeAt(s, i);
      // A high-surrogate escape is valid only when the next six characters are a low-surrogate
      // escape. The pair is then skipped as 12 characters; otherwise only the high half's 6 are
      // skipped.
      if (v >= 0xD800 && v <= 0xDBFF) {
        const long low = escapeAt(s, i + 6);
        if (low < 0xDC00 || low > 0xDFFF) ok = false;
        i += low >= 0xDC00 && low <= 0xDFFF ? 12 : 6;
      } else if (v >= 0xDC00 && v <= 0xDFFF) {
        ok = false;
        i += 6;
      } else {
        i += v >= 0 ? 6 : 2;
      }
      continue;
    }
    const std::size_t n = utf8Length(s, i);
    if (n == 0) ok = false;
    // An invalid byte advances one byte, so the next byte may start a valid sequence.
    i += n == 0 ? 1 : n;
  }
  // end is s.size() when no closing quote follows.
  end = i;
  return ok;
}

// Builds the dotted path first. For example, template, textElements, [1], text gives
// template.textElements[1].text.
std::string describe(const std::vector<Step>& path) {
  std::string dotted;
  for (const Step& s : path) {
    if (!dotted.empty() && s.object) dotted += '.';
    // Index segments attach without a dot.
    dotted += s.object ? s.key : "[" + std::to_string(s.index) + "]";
  }
  if (path.size() >= 2 && path[0].key == "template") {
    const std::string& list = path[1].key;
    const char* kind = list == "textElements" ? "text element" : list == "qrCodeElements" ? "QR code element"
                       : list == "imageElements" ? "image element" : nullptr;
    // path[2] must be an array index, reported one-based: index 1 under template.textElements with
    // key text gives "text element 2 (text)".
    if (kind && path.size() >= 4 && path[2].index >= 0) {
      return std::string(kind) + " " + std::to_string(path[2].index + 1) + " (" + path[3].key + ")";
    }
    if (list == "watermark" && path.size() >= 3) return "the watermark (" + path[2].key + ")";
  }
  return dotted;
}

}  // namespace

// expectKey is set after { and after a comma inside an object, so the next string read is taken as
// a key.
std::optional<std::string> invalidTextLocation(std::string_view s) {
  std::vector<Step> path;
  bool expectKey = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{') {
      path.push_back({"", -1, true});
      expectKey = true;
    } else if (c == '[') {
      path.push_back({"", 0, false});
      expectKey = false;
    } else if (c == '}' || c == ']') {
      if (path.empty()) return std::nullopt;
      path.pop_back();
    } else if (c == ',') {
      if (path.empty()) return std::nullopt;
      if (path.back().object) expectKey = true;
      else ++path.back().index;
    } else if (c == '"') {
      std::size_t end = i;
      const bool ok = validString(s, i, end);
      // A key is stored even when it is invalid; only value strings are reported.
      if (expectKey && !path.empty() && path.back().object) {
        path.back().key = std::string(s.substr(i + 1, end - i - 1));
        expectKey = false;
      } else if (!ok) {
        return describe(path);
      }
      // Resumes after the closing quote, so braces, commas and quotes inside strings never touch
      // the path.
      i = end;
    }
  }
  return std::nullopt;
}

}  // namespace linewright::document
