#include "src/pdf/writer/pdf_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "src/pdf/writer/stream_deflater.h"

namespace linewright::engine::pdf {

ObjectId PdfWriter::reserve() {
  m_objects.emplace_back();
  return static_cast<ObjectId>(m_objects.size());
}

void PdfWriter::set(ObjectId id, std::string body) {
  Object& o = m_objects.at(id - 1);
  o.isSet = true;
  o.isStream = false;
  o.head = std::move(body);
  o.data.clear();
}

void PdfWriter::setStream(ObjectId id, std::string_view dictEntries, std::span<const std::uint8_t> data,
                          StreamFilter filter) {
  Object& o = m_objects.at(id - 1);
  o.isSet = true;
  o.isStream = true;
  std::string head = "<< ";
  head += dictEntries;
  if (filter == StreamFilter::Flate) {
    bool ok = true;
    o.data = deflateBytes(data, ok);
    if (!ok && m_failure.empty()) m_failure = "compression of object " + std::to_string(id) + " failed";
    head += " /Filter /FlateDecode";
  } else {
    o.data.assign(data.begin(), data.end());
  }
  head += " /Length " + std::to_string(o.data.size()) + " >>";
  o.head = std::move(head);
}

ObjectId PdfWriter::add(std::string body) {
  const ObjectId id = reserve();
  set(id, std::move(body));
  return id;
}

ObjectId PdfWriter::addStream(std::string_view dictEntries, std::span<const std::uint8_t> data, StreamFilter filter) {
  const ObjectId id = reserve();
  setStream(id, dictEntries, data, filter);
  return id;
}

Result<std::vector<std::uint8_t>> PdfWriter::finish(ObjectId root, ObjectId info) {
  if (!m_failure.empty()) return fail(m_failure);
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    if (!m_objects[i].isSet) return fail("object " + std::to_string(i + 1) + " was never written");
  }
  std::size_t total = 64;
  for (const auto& o : m_objects) total += o.head.size() + o.data.size() + 48;
  std::vector<std::uint8_t> out;
  out.reserve(total + 20 * (m_objects.size() + 1) + 128);
  auto put = [&out](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };

  // The second line's high bytes tell transfer tools the file is binary.
  put("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  std::vector<std::size_t> offsets(m_objects.size());
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    const Object& o = m_objects[i];
    offsets[i] = out.size();
    put(std::to_string(i + 1));
    put(" 0 obj\n");
    put(o.head);
    if (o.isStream) {
      put("\nstream\n");
      out.insert(out.end(), o.data.begin(), o.data.end());
      put("\nendstream");
      // Each stream is let go once it is in the file, so the page's pictures are not held twice.
      std::vector<std::uint8_t>().swap(m_objects[i].data);
    }
    put("\nendobj\n");
  }
  const std::size_t xref = out.size();
  put("xref\n0 " + std::to_string(m_objects.size() + 1) + "\n");
  put("0000000000 65535 f \n");
  char entry[32];
  for (std::size_t off : offsets) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    put(entry);
  }
  put("trailer\n<< /Size " + std::to_string(m_objects.size() + 1) + " /Root " + std::to_string(root) + " 0 R /Info " +
      std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  return out;
}

std::vector<std::uint8_t> deflateBytes(std::span<const std::uint8_t> data, bool& ok) {
  // A fresh zlib stream allocates and clears a few hundred kilobytes, more than a page's
  // content stream costs to compress; each worker thread keeps one.
  thread_local StreamDeflater deflater(6);
  auto out = deflater.compress(data);
  ok = out.ok();
  return ok ? std::move(out).value() : std::vector<std::uint8_t>{};
}

std::string pdfNumber(double value) {
  if (!std::isfinite(value)) return "NaN";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
  if (ec != std::errc()) {
    // Too many digits for fixed notation: far beyond any page, and written so that
    // pageNumberProblem() refuses it rather than silently as something else.
    const auto shortest = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, shortest.ptr);
  }
  std::string s(buf, end);
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0" || s.empty()) s = "0";
  return s;
}

namespace {

// Character classes by table: the scan below reads every byte of a page's operators.
enum CharClass : std::uint8_t { REGULAR = 0, WHITESPACE = 1, DELIMITER = 2 };
constexpr std::array<std::uint8_t, 256> CHAR_CLASSES = [] {
  std::array<std::uint8_t, 256> t{};
  for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'}) t[c] = WHITESPACE;
  for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'}) t[c] = DELIMITER;
  return t;
}();
bool isPdfWhitespace(char c) { return CHAR_CLASSES[static_cast<unsigned char>(c)] == WHITESPACE; }
bool isPdfDelimiter(char c) { return CHAR_CLASSES[static_cast<unsigned char>(c)] == DELIMITER; }

// What an operator's operands are, for the message.
std::string_view operandMeaning(std::string_view op) {
  static constexpr std::pair<std::string_view, std::string_view> MEANINGS[] = {
      {"Tf", "a font size"},       {"Td", "a text position"}, {"Tm", "a text matrix"},  {"cm", "a placement matrix"},
      {"m", "a line position"},    {"l", "a line position"},  {"re", "a rectangle"},    {"w", "a line width"},
      {"rg", "a fill colour"},     {"RG", "a stroke colour"}, {"TJ", "glyph spacing"},  {"Tc", "character spacing"},
      {"Tz", "a text scale"},      {"TL", "a text leading"},  {"c", "a curve position"}, {"gs", "a graphics state"},
  };
  for (const auto& [name, meaning] : MEANINGS) {
    if (name == op) return meaning;
  }
  return "a page operator";
}

// "-12.5", "0.0706", "785.1969": at most four digits before the point, so far inside the limit
// that the number need not be read (a page holds thousands of them).
bool plainlySmall(std::string_view digits) {
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  std::size_t whole = 0, fraction = 0;
  bool point = false;
  for (const char ch : digits) {
    if (ch == '.' && !point) point = true;
    else if (ch >= '0' && ch <= '9') ++(point ? fraction : whole);
    else return false;
  }
  return whole + fraction > 0 && whole <= 4;
}

bool numberFits(std::string_view token) {
  if (plainlySmall(token.substr(token.front() == '+' ? 1 : 0))) return true;
  double value = 0;
  const char* first = token.data() + (token.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, token.data() + token.size(), value, std::chars_format::fixed);
  return ec == std::errc() && end == token.data() + token.size() && std::fabs(value) <= PDF_NUMBER_LIMIT;
}

}  // namespace

std::string pageNumberProblem(std::string_view ops) {
  std::string_view bad;
  std::size_t i = 0;
  while (i < ops.size()) {
    const char c = ops[i];
    if (isPdfWhitespace(c) || c == '[' || c == ']' || c == '{' || c == '}') {
      ++i;
    } else if (c == '(') {  // literal string: balanced parentheses, backslash escapes
      int depth = 0;
      for (; i < ops.size(); ++i) {
        if (ops[i] == '\\') ++i;
        else if (ops[i] == '(') ++depth;
        else if (ops[i] == ')' && --depth == 0) break;
      }
      ++i;
    } else if (c == '<' || c == '>') {  // hex string, or the << >> of a dictionary
      if (c == '<' && i + 1 < ops.size() && ops[i + 1] != '<') {
        const std::size_t close = ops.find('>', i);
        i = close == std::string_view::npos ? ops.size() : close + 1;
      } else {
        ++i;
      }
    } else if (c == '%') {  // comment to the end of the line
      const std::size_t end = ops.find_first_of("\r\n", i);
      i = end == std::string_view::npos ? ops.size() : end;
    } else {
      std::size_t end = i + 1;
      while (end < ops.size() && CHAR_CLASSES[static_cast<unsigned char>(ops[end])] == REGULAR) ++end;
      const std::string_view token = ops.substr(i, end - i);
      i = end;
      const bool numeric = c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || token == "NaN";
      if (c == '/') {
        continue;  // a name
      } else if (numeric) {
        if (bad.empty() && !numberFits(token)) bad = token;
      } else if (!bad.empty()) {
        return std::string(bad) + " (in " + std::string(operandMeaning(token)) + ")";
      }
    }
  }
  return bad.empty() ? std::string() : std::string(bad) + " (in " + std::string(operandMeaning({})) + ")";
}

std::string pdfLiteral(std::string_view bytes) {
  std::string out = "(";
  out.reserve(bytes.size() + 2);
  for (unsigned char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char oct[8];
      std::snprintf(oct, sizeof oct, "\\%03o", c);
      out += oct;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

std::string pdfHex(std::span<const std::uint8_t> bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "<";
  out.reserve(bytes.size() * 2 + 2);
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out + ">";
}

std::string pdfTextString(std::string_view utf8) {
  bool ascii = true;
  for (unsigned char c : utf8) ascii = ascii && c < 0x80;
  if (ascii) return pdfLiteral(utf8);
  std::vector<std::uint8_t> be = {0xFE, 0xFF};
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = utf8[i];
    std::uint32_t cp = 0xFFFD;
    int len = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6 && i + 1 < utf8.size()) { cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F); len = 2; }
    else if ((c >> 4) == 14 && i + 2 < utf8.size()) { cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F); len = 3; }
    else if ((c >> 3) == 30 && i + 3 < utf8.size()) {
      cp = ((c & 0x07) << 18) | ((utf8[i + 1] & 0x3F) << 12) | ((utf8[i + 2] & 0x3F) << 6) | (utf8[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    auto unit = [&be](std::uint32_t u) { be.push_back(static_cast<std::uint8_t>(u >> 8)); be.push_back(static_cast<std::uint8_t>(u & 0xFF)); };
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return pdfHex(be);
}

}  // namespace linewright::engine::pdf
