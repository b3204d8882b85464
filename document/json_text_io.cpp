#include "document/json_text_io.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "document/number_text.h"
#include "document/template_document.h"

namespace linewright::document {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Bytes of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t validSequence(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
  else if (b0 == 0xE0) len = 3, lo = 0xA0;
  else if (b0 == 0xED) len = 3, hi = 0x9F;
  else if (b0 >= 0xE1 && b0 <= 0xEF) len = 3;
  else if (b0 == 0xF0) len = 4, lo = 0x90;
  else if (b0 == 0xF4) len = 4, hi = 0x8F;
  else if (b0 >= 0xF1 && b0 <= 0xF3) len = 4;
  else return 0;
  if (i + len > s.size()) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b1 < lo || b1 > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return len;
}

// Collects text and hands it to a sink in pieces of about FLUSH_AT bytes (or keeps all of it).
class Out {
 public:
  explicit Out(const std::function<void(std::string_view)>* sink, const StringWriter* strings = nullptr)
      : m_sink(sink), m_strings(strings) {}
  // Lets the string writer write `value` itself, after everything collected so far.
  bool writtenElsewhere(const std::string& value) {
    if (!m_sink || !m_strings || !*m_strings) return false;
    flush();
    return (*m_strings)(value, *m_sink);
  }
  void append(const char* data, std::size_t n) {
    if (m_sink && m_text.size() + n > FLUSH_AT) {
      flush();
      if (n > FLUSH_AT) {
        (*m_sink)(std::string_view(data, n));
        return;
      }
    }
    m_text.append(data, n);
  }
  void append(std::size_t count, char c) { m_text.append(count, c); }
  Out& operator+=(std::string_view s) {
    append(s.data(), s.size());
    return *this;
  }
  Out& operator+=(char c) {
    m_text += c;
    return *this;
  }
  void flush() {
    if (m_sink && !m_text.empty()) {
      (*m_sink)(m_text);
      m_text.clear();
    }
  }
  std::string& text() { return m_text; }

 private:
  static constexpr std::size_t FLUSH_AT = 1 << 16;
  const std::function<void(std::string_view)>* m_sink;
  const StringWriter* m_strings;
  std::string m_text;
};

void writeString(Out& out, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    // Copy the longest run that needs no escaping in one go.
    std::size_t run = i;
    while (run < s.size()) {
      const auto c = static_cast<unsigned char>(s[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t len = validSequence(s, i);
      if (len) out.append(s.data() + i, len), i += len;
      else out += "\xEF\xBF\xBD", ++i;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += HEX[c >> 4];
        out += HEX[c & 15];
    }
    ++i;
  }
  out += '"';
}

void writeValue(Out& out, const ojson& v, int indent) {
  switch (v.type()) {
    case ojson::value_t::object: {
      if (v.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out.append(static_cast<std::size_t>(indent + 2), ' ');
        writeString(out, it.key());
        out += ": ";
        writeValue(out, it.value(), indent + 2);
      }
      out += '\n';
      out.append(static_cast<std::size_t>(indent), ' ');
      out += '}';
      return;
    }
    case ojson::value_t::array: {
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += "[\n";
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += ",\n";
        first = false;
        out.append(static_cast<std::size_t>(indent + 2), ' ');
        writeValue(out, item, indent + 2);
      }
      out += '\n';
      out.append(static_cast<std::size_t>(indent), ' ');
      out += ']';
      return;
    }
    case ojson::value_t::string:
      if (!out.writtenElsewhere(v.get_ref<const std::string&>())) writeString(out, v.get_ref<const std::string&>());
      return;
    case ojson::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return;
    case ojson::value_t::number_integer: out += std::to_string(v.get<std::int64_t>()); return;
    case ojson::value_t::number_unsigned: out += std::to_string(v.get<std::uint64_t>()); return;
    case ojson::value_t::number_float: {
      const double d = v.get<double>();
      out += std::isfinite(d) ? numberText(d) : "null";
      return;
    }
    case ojson::value_t::null:
    case ojson::value_t::binary:
    case ojson::value_t::discarded: out += "null"; return;
  }
}

// Strings shorter than this are left to the parser; lifting them would not pay.
constexpr std::size_t LIFT_MIN = 4096;

struct Lifted {
  std::string marker;  // what the reduced text holds in place of the string
  std::size_t begin;   // content offsets in the original text
  std::size_t end;
};

// Walks the text's string literals; a long one without escapes, control characters or broken
// UTF-8 that is a value (not a key) is replaced by a marker. Anything odd is left to the parser.
std::string liftLongStrings(std::string_view text, std::vector<Lifted>& lifted) {
  const std::string nonce = "\x01lw-lifted-" + randomBase36(16) + "-";
  std::string reduced;
  std::size_t copied = 0;
  std::size_t i = 0;
  while (true) {
    const void* q = std::memchr(text.data() + i, '"', text.size() - i);
    if (!q) break;
    const std::size_t open = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
    // Find the closing quote, skipping escapes; memchr keeps this fast on long strings. The next
    // quote is looked for again only once an escape has stepped over it, so a string of a million
    // escapes costs one pass, not one pass per escape.
    std::size_t j = open + 1;
    bool plain = true;
    std::size_t quotePos = 0;
    while (j < text.size()) {
      if (quotePos < j) {
        const void* quote = std::memchr(text.data() + j, '"', text.size() - j);
        if (!quote) {
          j = text.size();
          break;
        }
        quotePos = static_cast<std::size_t>(static_cast<const char*>(quote) - text.data());
      }
      const void* escape = std::memchr(text.data() + j, '\\', quotePos - j);
      if (!escape) {
        j = quotePos;
        break;
      }
      plain = false;
      j = static_cast<std::size_t>(static_cast<const char*>(escape) - text.data()) + 2;
    }
    if (j >= text.size()) break;  // unterminated: the parser reports it
    const std::size_t close = j;
    i = close + 1;
    if (!plain || close - open - 1 < LIFT_MIN) continue;
    std::size_t next = i;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r')) {
      ++next;
    }
    if (next < text.size() && text[next] == ':') continue;  // an object key
    bool clean = true;
    for (std::size_t k = open + 1; k < close && clean;) {
      // Eight bytes at a time while all are printable ASCII, as base64 always is.
      while (k + 8 <= close) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + k, sizeof word);
        constexpr std::uint64_t HIGH = 0x8080808080808080ull, SPACE = 0x2020202020202020ull;
        if (((word & HIGH) | ((word - SPACE) & ~word & HIGH)) != 0) break;  // a byte >= 0x80 or < 0x20
        k += 8;
      }
      if (k >= close) break;
      const auto c = static_cast<unsigned char>(text[k]);
      if (c < 0x20) clean = false;
      else if (c < 0x80) ++k;
      else if (const std::size_t len = validSequence(text.substr(0, close), k)) k += len;
      else clean = false;
    }
    if (!clean) continue;
    if (reduced.empty()) reduced.reserve(text.size() / 8 + 1024);
    Lifted l{nonce + std::to_string(lifted.size()), open + 1, close};
    reduced.append(text.data() + copied, open + 1 - copied);
    reduced += "\\u0001";
    reduced += l.marker.substr(1);
    copied = close;
    lifted.push_back(std::move(l));
  }
  if (lifted.empty()) return {};
  reduced.append(text.data() + copied, text.size() - copied);
  return reduced;
}

// The index of the lifted string whose marker `s` is, or -1.
long liftedIndex(const std::string& s, const std::vector<Lifted>& lifted, const std::string& prefix) {
  if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) return -1;
  std::size_t index = 0;
  const char* digits = s.data() + prefix.size();
  const auto parsed = std::from_chars(digits, s.data() + s.size(), index);
  if (parsed.ec != std::errc() || index >= lifted.size() || lifted[index].marker != s) return -1;
  return long(index);
}

// Puts the lifted strings back, except those under `keepKey` (when given). Walks with its own
// stack: a file may nest arrays a hundred thousand deep, which the parser accepts and a
// recursive walk would not survive.
void restoreLifted(json& root, std::string_view text, const std::vector<Lifted>& lifted, const std::string& prefix,
                   std::string_view keepKey = {}) {
  std::vector<json*> pending{&root};
  while (!pending.empty()) {
    json& v = *pending.back();
    pending.pop_back();
    if (v.is_string()) {
      if (const long index = liftedIndex(v.get_ref<const std::string&>(), lifted, prefix); index >= 0) {
        const Lifted& l = lifted[std::size_t(index)];
        v = std::string(text.substr(l.begin, l.end - l.begin));
      }
    } else if (v.is_object()) {
      for (auto& [key, child] : v.items()) {
        if (keepKey.empty() || key != keepKey || !child.is_string()) pending.push_back(&child);
      }
    } else if (v.is_array()) {
      for (auto& child : v) pending.push_back(&child);
    }
  }
}

Result<json> parseBounded(std::string_view text, const engine::JsonBounds& bounds, engine::JsonFailure* failure) {
  auto parsed = engine::parseBoundedJson(text, bounds, failure);
  if (!parsed) return fail(parsed.error());
  return std::move(parsed->value);
}

// Room for the text: the strings themselves plus a generous allowance per value for layout.
std::size_t estimateSize(const ojson& v, int indent) {
  if (v.is_string()) return v.get_ref<const std::string&>().size() + 2;
  std::size_t size = 32 + static_cast<std::size_t>(indent);
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) size += it.key().size() + 8 + estimateSize(it.value(), indent + 2);
  } else if (v.is_array()) {
    for (const auto& item : v) size += estimateSize(item, indent + 2);
  }
  return size;
}

}  // namespace

std::string writeJsonText(const ojson& value) {
  Out out(nullptr);
  out.text().reserve(estimateSize(value, 0));
  writeValue(out, value, 0);
  return std::move(out.text());
}

void writeJsonText(const ojson& value, const std::function<void(std::string_view)>& sink) {
  writeJsonText(value, sink, StringWriter());
}

void writeJsonText(const ojson& value, const std::function<void(std::string_view)>& sink, const StringWriter& strings) {
  Out out(&sink, &strings);
  writeValue(out, value, 0);
  out.flush();
}

Result<json> readJsonText(std::string_view text) {
  KeptStrings none;
  return readJsonText(text, {}, none);
}

Result<json> readJsonText(std::string_view text, std::string_view keepKey, KeptStrings& kept,
                          const engine::JsonBounds& bounds, engine::JsonFailure* failure) {
  kept = KeptStrings{};
  std::vector<Lifted> lifted;
  const std::string reduced = liftLongStrings(text, lifted);
  if (lifted.empty()) return parseBounded(text, bounds, failure);
  engine::JsonFailure why = engine::JsonFailure::Syntax;
  auto parsed = parseBounded(reduced, bounds, &why);
  if (!parsed) {
    if (failure) *failure = why;
    // Error positions refer to the text as given, so a syntax error is reported from the original.
    if (why == engine::JsonFailure::Syntax) return parseBounded(text, bounds, failure);
    return parsed;
  }
  const std::string prefix = lifted.front().marker.substr(0, lifted.front().marker.rfind('-') + 1);
  restoreLifted(*parsed, text, lifted, prefix, keepKey);
  if (!keepKey.empty()) {
    kept.m_prefix = prefix;
    for (const Lifted& l : lifted) kept.m_text.push_back(text.substr(l.begin, l.end - l.begin));
  }
  return parsed;
}

std::string_view KeptStrings::resolve(const std::string& value) const {
  if (m_prefix.empty() || value.size() <= m_prefix.size() || value.compare(0, m_prefix.size(), m_prefix) != 0) {
    return value;
  }
  std::size_t index = 0;
  const auto parsed = std::from_chars(value.data() + m_prefix.size(), value.data() + value.size(), index);
  if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || index >= m_text.size()) return value;
  return m_text[index];
}

}  // namespace linewright::document
