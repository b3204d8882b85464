#include "document/base64.h"

#include <array>
#include <cctype>
#include <optional>

namespace linewright::document {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeDecodeTable() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(ALPHABET[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto DECODE = makeDecodeTable();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string describeChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  static constexpr char HEX[] = "0123456789ABCDEF";
  return std::string("byte 0x") + HEX[u >> 4] + HEX[u & 15];
}

// A data: URL where base64 was expected, as a browser or another program copies a picture: the
// reason to give in place of its first unexpected character (the ':' after "data").
std::optional<std::string> dataUrlProblem(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isSpace(text[start])) ++start;
  const std::string_view rest = text.substr(start);
  if (rest.size() < 5) return std::nullopt;
  for (std::size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(rest[i])) != "data:"[i]) return std::nullopt;
  }
  const std::size_t comma = rest.substr(0, 100).find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string prefix;
  for (char c : rest.substr(0, comma + 1)) prefix += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  return "the text starts with the data URL prefix \"" + prefix +
         "\"; the field holds only the base64 text after the comma, so remove the prefix";
}

}  // namespace

std::string arrayToBase64(std::span<const std::uint8_t> in) {
  std::string out;
  appendBase64(in, out);
  return out;
}

void appendBase64(std::span<const std::uint8_t> in, std::string& out) {
  out.reserve(out.size() + (in.size() + 2) / 3 * 4);
  // Encoded in blocks through a small buffer: no zero-filling pass over the whole output.
  char block[4096];
  std::size_t o = 0;
  std::size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    const std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    block[o++] = ALPHABET[(v >> 18) & 63];
    block[o++] = ALPHABET[(v >> 12) & 63];
    block[o++] = ALPHABET[(v >> 6) & 63];
    block[o++] = ALPHABET[v & 63];
    if (o == sizeof block) {
      out.append(block, o);
      o = 0;
    }
  }
  if (const std::size_t rest = in.size() - i; rest > 0) {
    const std::uint32_t v = (in[i] << 16) | (rest == 2 ? in[i + 1] << 8 : 0);
    block[o++] = ALPHABET[(v >> 18) & 63];
    block[o++] = ALPHABET[(v >> 12) & 63];
    block[o++] = rest == 2 ? ALPHABET[(v >> 6) & 63] : '=';
    block[o++] = '=';
  }
  out.append(block, o);
}

namespace {

// DECODE_AT[k][c]: character c's six bits already shifted into place for position k of a group
// of four; BAD marks a character outside the alphabet, so one OR of four look-ups decodes a group.
constexpr std::uint32_t BAD = 0x01000000u;
constexpr std::array<std::array<std::uint32_t, 256>, 4> makeShiftedTables() {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  for (int k = 0; k < 4; ++k) {
    for (int c = 0; c < 256; ++c) {
      const int v = DECODE[std::size_t(c)];
      t[std::size_t(k)][std::size_t(c)] = v < 0 ? BAD : std::uint32_t(v) << (18 - 6 * k);
    }
  }
  return t;
}
constexpr auto DECODE_AT = makeShiftedTables();

std::uint32_t decodeGroup(const unsigned char* g) {
  return DECODE_AT[0][g[0]] | DECODE_AT[1][g[1]] | DECODE_AT[2][g[2]] | DECODE_AT[3][g[3]];
}

}  // namespace

Result<std::vector<std::uint8_t>> base64ToArray(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::size_t i = 0;
  // Fast path: whole groups of four alphabet characters, the common case for written files,
  // decoded through a small block so the output is written once, never zero-filled first.
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::uint8_t block[3 * 1024];
  std::size_t held = 0;
  while (i + 4 <= text.size()) {
    const std::uint32_t v = decodeGroup(in + i);
    if (v & BAD) break;  // white space, padding or an error: the careful path below
    block[held] = static_cast<std::uint8_t>(v >> 16);
    block[held + 1] = static_cast<std::uint8_t>(v >> 8);
    block[held + 2] = static_cast<std::uint8_t>(v);
    held += 3;
    i += 4;
    if (held == sizeof block) {
      out.insert(out.end(), block, block + held);
      held = 0;
    }
  }
  out.insert(out.end(), block, block + held);
  std::size_t o = out.size();
  out.resize(out.capacity());  // room for the slow path's last few bytes
  // The rest, character by character: white space, padding and errors.
  std::uint32_t acc = 0;
  int sextets = 0;  // sextets in `acc`
  int padding = 0;  // "=" seen so far
  std::size_t symbols = i;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (isSpace(ch)) continue;
    if (ch == '=') {
      ++padding;
      continue;
    }
    const int v = DECODE[static_cast<unsigned char>(ch)];
    if (v < 0) {
      if (auto problem = dataUrlProblem(text)) return fail(*problem);
      return fail("invalid character " + describeChar(ch) + " at position " + std::to_string(i));
    }
    if (padding > 0) return fail("data after padding at position " + std::to_string(i));
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    ++symbols;
    if (++sextets == 4) {
      out[o++] = static_cast<std::uint8_t>(acc >> 16);
      out[o++] = static_cast<std::uint8_t>(acc >> 8);
      out[o++] = static_cast<std::uint8_t>(acc);
      acc = 0;
      sextets = 0;
    }
  }
  if (sextets == 1) return fail("incomplete final group (length " + std::to_string(symbols) + " symbols)");
  if (padding > 0 && (sextets == 0 || sextets + padding != 4)) return fail("incorrect padding");
  if (sextets == 2) {
    out[o++] = static_cast<std::uint8_t>(acc >> 4);
  } else if (sextets == 3) {
    out[o++] = static_cast<std::uint8_t>(acc >> 10);
    out[o++] = static_cast<std::uint8_t>(acc >> 2);
  }
  out.resize(o);
  return out;
}

}  // namespace linewright::document
