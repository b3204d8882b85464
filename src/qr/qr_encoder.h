#pragma once
// The QR Code symbol for a byte string: smallest version 1..40, the segmentation into numeric,
// alphanumeric and byte modes with the shortest bit stream, and the encoder's mask choice.
// No ECI header is written; every byte (NUL included) is encoded.

#include <cstdint>
#include <string_view>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine {

enum class QrLevel { L, M, Q, H };
enum class QrMode { Numeric, Alphanumeric, Byte };

struct QrSegment {
  QrMode mode = QrMode::Byte;
  std::size_t begin = 0;   // byte offset in the data
  std::size_t length = 0;  // bytes
};

struct QrSymbol {
  int version = 0;          // 1..40
  std::uint32_t width = 0;  // modules per side, 17 + 4 * version
  std::vector<std::uint8_t> dark;  // width * width, row-major from the top-left, 1 = dark
  bool isDark(std::uint32_t column, std::uint32_t row) const { return dark[std::size_t(row) * width + column] != 0; }
};

// Data codewords of a symbol (version 1..40); 0 outside that range.
int qrDataCodewords(int version, QrLevel level);

// Segments with the fewest bits for a symbol of `version` (the count-indicator widths depend on
// it); writes the total bit length (mode and count headers included) to `bits` when given.
std::vector<QrSegment> qrOptimalSegments(std::string_view data, int version, std::size_t* bits = nullptr);

// Encodes `data` (non-empty). Failure: "data too long" when no version holds it at `level`,
// otherwise the encoder's system error text.
Result<QrSymbol> encodeQrSymbol(std::string_view data, QrLevel level);

}  // namespace linewright::engine
