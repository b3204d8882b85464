#include "src/image/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <new>

namespace linewright::engine {

namespace {

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320).
constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = CRC_TABLE[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data, std::size_t size) {
  putU32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  putU32(out, crc32(0, out.data() + start, out.size() - start));
}

// Each row gets the filter (none, sub or up) with the smallest sum of absolute signed
// differences, the usual heuristic: flat runs and repeated rows become zeros that deflate well.
// Magnitude of a filtered byte read as a signed difference.
inline std::uint32_t magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

void filterRows(const Raster& raster, std::uint8_t* out) {
  const std::size_t rowBytes = raster.rowBytes();
  const std::size_t bpp = raster.channels;
  for (std::uint32_t y = 0; y < raster.height; ++y) {
    const std::uint8_t* row = raster.row(y);
    const std::uint8_t* above = y > 0 ? raster.row(y - 1) : nullptr;
    std::uint8_t* dst = out + std::size_t(y) * (rowBytes + 1);
    std::uint8_t* body = dst + 1;
    if (above && std::equal(row, row + rowBytes, above)) {  // a repeated row: all zeros under "up"
      dst[0] = 2;
      std::fill(body, body + rowBytes, std::uint8_t{0});
      continue;
    }
    std::uint32_t costNone = 0, costSub = 0, costUp = 0;
    for (std::size_t i = 0; i < rowBytes; ++i) costNone += magnitude(row[i]);
    for (std::size_t i = 0; i < bpp; ++i) costSub += magnitude(row[i]);
    for (std::size_t i = bpp; i < rowBytes; ++i) costSub += magnitude(static_cast<std::uint8_t>(row[i] - row[i - bpp]));
    if (above) {
      for (std::size_t i = 0; i < rowBytes; ++i) costUp += magnitude(static_cast<std::uint8_t>(row[i] - above[i]));
    }
    if (above && costUp <= costSub && costUp <= costNone) {
      dst[0] = 2;
      for (std::size_t i = 0; i < rowBytes; ++i) body[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    } else if (costSub < costNone) {
      dst[0] = 1;
      std::copy(row, row + bpp, body);
      for (std::size_t i = bpp; i < rowBytes; ++i) body[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
    } else {
      dst[0] = 0;
      std::copy(row, row + rowBytes, body);
    }
  }
}

}  // namespace

Result<std::vector<std::uint8_t>> encodePng(const Raster& raster) {
  if (raster.empty()) return fail("Image is empty");
  if (raster.channels != 3 && raster.channels != 4) return fail("Unsupported channel count");
  if (raster.pixels.size() != std::size_t(raster.width) * raster.height * raster.channels) {
    return fail("Pixel buffer does not match the image size");
  }
  const std::size_t filteredSize = (raster.rowBytes() + 1) * raster.height;
  if (raster.width > 0x7FFFFFFFu || raster.height > 0x7FFFFFFFu ||
      filteredSize > std::size_t(std::numeric_limits<uLong>::max() / 2)) {
    return fail("Image dimensions are too large");
  }

  std::vector<std::uint8_t> filtered(filteredSize);
  filterRows(raster, filtered.data());
  // A zlib stream is exactly PNG's image data. Level 2: deflate's fast matcher. Level 6 halves the
  // speed for about a third fewer bytes, and these images are previews or get re-encoded into the
  // PDF anyway.
  uLongf compressedSize = compressBound(uLong(filtered.size()));
  std::vector<std::uint8_t> compressed(compressedSize);
  const int status = compress2(compressed.data(), &compressedSize, filtered.data(), uLong(filtered.size()), 2);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();  // reported as every other allocation failure
  if (status != Z_OK || compressedSize == 0) return fail("Compression failed");
  filtered = {};  // the raw rows are no longer needed while the file is put together

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(compressedSize) + 64);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), std::begin(signature), std::end(signature));
  std::vector<std::uint8_t> header;
  putU32(header, raster.width);
  putU32(header, raster.height);
  header.push_back(8);                                // bits per channel
  header.push_back(raster.channels == 3 ? 2 : 6);     // colour type: RGB or RGBA
  header.push_back(0);                                // deflate
  header.push_back(0);                                // adaptive filtering
  header.push_back(0);                                // not interlaced
  putChunk(out, "IHDR", header.data(), header.size());
  const std::uint8_t* zdata = compressed.data();
  std::size_t remaining = static_cast<std::size_t>(compressedSize);
  constexpr std::size_t CHUNK = 1u << 20;
  while (remaining > 0) {
    const std::size_t n = std::min(remaining, CHUNK);
    putChunk(out, "IDAT", zdata, n);
    zdata += n;
    remaining -= n;
  }
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace linewright::engine
