#include "src/qr/qr_encoder.h"

#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace linewright::engine {

namespace {

// Error-correction codewords per block and block counts, by level (L, M, Q, H) and version.
constexpr std::array<std::array<std::uint8_t, 41>, 4> ECC_PER_BLOCK = {{
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
}};
constexpr std::array<std::array<std::uint8_t, 41>, 4> ECC_BLOCKS = {{
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
}};

// Modules left for data and error correction once the function patterns are placed.
int rawDataModules(int version) {
  int result = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int align = version / 7 + 2;
    result -= (25 * align - 10) * align - 55;
    if (version >= 7) result -= 36;
  }
  return result;
}

int countBits(QrMode mode, int version) {
  const int group = version <= 9 ? 0 : (version <= 26 ? 1 : 2);
  switch (mode) {
    case QrMode::Numeric: return std::array{10, 12, 14}[group];
    case QrMode::Alphanumeric: return std::array{9, 11, 13}[group];
    case QrMode::Byte: return std::array{8, 16, 16}[group];
  }
  return 16;
}

bool isNumeric(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlphanumeric(unsigned char c) {
  return isNumeric(c) || (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr(" $%*+-./:", c) != nullptr);
}

// Costs in sixths of a bit, so that 10 bits per 3 digits and 11 bits per 2 characters are whole.
constexpr std::array<std::uint64_t, 3> CHAR_COST = {20, 33, 48};
constexpr std::uint64_t NONE = std::numeric_limits<std::uint64_t>::max();
std::uint64_t roundUpToBit(std::uint64_t sixths) { return (sixths + 5) / 6 * 6; }

struct InputDeleter {
  void operator()(QRinput* p) const { QRinput_free(p); }
};
struct CodeDeleter {
  void operator()(QRcode* p) const { QRcode_free(p); }
};

QRencodeMode toLibraryMode(QrMode mode) {
  switch (mode) {
    case QrMode::Numeric: return QR_MODE_NUM;
    case QrMode::Alphanumeric: return QR_MODE_AN;
    case QrMode::Byte: return QR_MODE_8;
  }
  return QR_MODE_8;
}

QRecLevel toLibraryLevel(QrLevel level) {
  switch (level) {
    case QrLevel::L: return QR_ECLEVEL_L;
    case QrLevel::M: return QR_ECLEVEL_M;
    case QrLevel::Q: return QR_ECLEVEL_Q;
    case QrLevel::H: return QR_ECLEVEL_H;
  }
  return QR_ECLEVEL_M;
}

std::string systemError(const char* fallback) {
  const int code = errno;
  return code != 0 ? std::string(std::strerror(code)) : std::string(fallback);
}

}  // namespace

int qrDataCodewords(int version, QrLevel level) {
  if (version < 1 || version > 40) return 0;
  const auto l = static_cast<std::size_t>(level);
  const auto v = static_cast<std::size_t>(version);
  return rawDataModules(version) / 8 - ECC_PER_BLOCK[l][v] * ECC_BLOCKS[l][v];
}

std::vector<QrSegment> qrOptimalSegments(std::string_view data, int version, std::size_t* bits) {
  const std::size_t n = data.size();
  std::array<std::uint64_t, 3> head{};
  for (int m = 0; m < 3; ++m) head[m] = std::uint64_t(4 + countBits(static_cast<QrMode>(m), version)) * 6;

  // cost[m]: fewest sixths for the bytes so far with the last segment in mode m, still open.
  // started[i][m]: whether byte i opened a new segment in mode m, and the mode it followed.
  std::array<std::uint64_t, 3> cost{NONE, NONE, NONE};
  std::vector<std::array<std::int8_t, 3>> from(n, {-1, -1, -1});
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(data[i]);
    const std::array<bool, 3> allowed{isNumeric(c), isAlphanumeric(c), true};
    // Cheapest finished prefix to start a new segment after.
    std::uint64_t bestClosed = i == 0 ? 0 : NONE;
    std::int8_t bestClosedMode = -1;
    if (i > 0) {
      for (int k = 0; k < 3; ++k) {
        if (cost[k] != NONE && roundUpToBit(cost[k]) < bestClosed) {
          bestClosed = roundUpToBit(cost[k]);
          bestClosedMode = static_cast<std::int8_t>(k);
        }
      }
    }
    std::array<std::uint64_t, 3> next{NONE, NONE, NONE};
    for (int m = 0; m < 3; ++m) {
      if (!allowed[m]) continue;
      if (cost[m] != NONE) {
        next[m] = cost[m] + CHAR_COST[m];
        from[i][m] = static_cast<std::int8_t>(m);  // continues its own segment
      }
      const std::uint64_t opened = bestClosed + head[m] + CHAR_COST[m];
      if (opened < next[m]) {
        next[m] = opened;
        from[i][m] = static_cast<std::int8_t>(3 + (bestClosedMode < 0 ? 3 : bestClosedMode));
      }
    }
    cost = next;
  }

  int mode = 0;
  for (int m = 1; m < 3; ++m) {
    if (cost[m] != NONE && (cost[mode] == NONE || roundUpToBit(cost[m]) < roundUpToBit(cost[mode]))) mode = m;
  }
  if (bits) *bits = n == 0 ? 0 : static_cast<std::size_t>(roundUpToBit(cost[mode]) / 6);

  std::vector<QrSegment> segments;
  std::size_t end = n;
  for (std::size_t i = n; i-- > 0;) {
    const int f = from[i][mode];
    if (f >= 3) {  // byte i opened this segment
      segments.push_back({static_cast<QrMode>(mode), i, end - i});
      end = i;
      mode = f - 3;
    }
  }
  std::reverse(segments.begin(), segments.end());
  return segments;
}

Result<QrSymbol> encodeQrSymbol(std::string_view data, QrLevel level) {
  // The best segmentation only changes where the count-indicator widths change (versions 9/10 and 26/27).
  int version = 0;
  std::vector<QrSegment> segments;
  for (const auto& [first, last] : {std::pair{1, 9}, std::pair{10, 26}, std::pair{27, 40}}) {
    std::size_t bits = 0;
    auto candidate = qrOptimalSegments(data, first, &bits);
    for (int v = first; v <= last; ++v) {
      if (bits <= std::size_t(qrDataCodewords(v, level)) * 8) {
        version = v;
        segments = std::move(candidate);
        break;
      }
    }
    if (version != 0) break;
  }
  if (version == 0) return fail("data too long");

  errno = 0;
  std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(version, toLibraryLevel(level)));
  if (!input) return fail(systemError("cannot create the encoder input"));
  for (const QrSegment& s : segments) {
    errno = 0;
    if (QRinput_append(input.get(), toLibraryMode(s.mode), static_cast<int>(s.length),
                       reinterpret_cast<const unsigned char*>(data.data() + s.begin)) != 0) {
      return fail(systemError("invalid segment"));
    }
  }
  errno = 0;
  std::unique_ptr<QRcode, CodeDeleter> code(QRcode_encodeInput(input.get()));
  if (!code) return fail(errno == ERANGE ? std::string("data too long") : systemError("encoding failed"));

  QrSymbol symbol;
  symbol.version = code->version;
  symbol.width = static_cast<std::uint32_t>(code->width);
  symbol.dark.resize(std::size_t(symbol.width) * symbol.width);
  for (std::size_t i = 0; i < symbol.dark.size(); ++i) symbol.dark[i] = code->data[i] & 1u;
  return symbol;
}

}  // namespace linewright::engine
