#include "src/image/picture_damage.h"

#include <cstring>
#include <string>

#include "src/image/picture_signatures.h"

namespace linewright::engine {
namespace {

// A view of the file with reads that report running out instead of reading past the end.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::size_t size() const { return m_size; }
  bool has(std::size_t at, std::size_t count) const { return at <= m_size && count <= m_size - at; }
  std::uint8_t at(std::size_t i) const { return m_data[i]; }
  std::uint32_t le16(std::size_t i) const { return std::uint32_t(m_data[i]) | std::uint32_t(m_data[i + 1]) << 8; }
  std::uint32_t be16(std::size_t i) const { return std::uint32_t(m_data[i]) << 8 | std::uint32_t(m_data[i + 1]); }
  std::uint32_t le32(std::size_t i) const { return le16(i) | le16(i + 2) << 16; }
  std::uint32_t be32(std::size_t i) const { return be16(i) << 16 | be16(i + 2); }
  const std::uint8_t* ptr(std::size_t i) const { return m_data + i; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
};

Error damaged(const char* format) {
  return fail(std::string("the picture is damaged (the ") + format + " file ends before the picture does)");
}

// Markers, segments and entropy-coded scans up to EOI. Bytes where a marker is due that are not
// one are skipped as libjpeg skips them (it warns and goes on).
bool jpegComplete(const Bytes& b) {
  std::size_t i = 2;  // after SOI
  while (true) {
    while (i < b.size() && b.at(i) != 0xFF) ++i;
    while (i < b.size() && b.at(i) == 0xFF) ++i;  // fill bytes
    if (i >= b.size()) return false;
    const std::uint8_t marker = b.at(i++);
    if (marker == 0xD9) return true;                                      // EOI
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (!b.has(i, 2)) return false;
    const std::uint32_t length = b.be16(i);
    if (length < 2 || !b.has(i, length)) return false;
    i += length;
    if (marker != 0xDA) continue;  // SOS: the entropy-coded data runs to the next real marker
    while (true) {
      const void* ff = std::memchr(b.ptr(i), 0xFF, b.size() - i);
      if (!ff) return false;
      i = std::size_t(static_cast<const std::uint8_t*>(ff) - b.ptr(0));
      std::size_t next = i + 1;
      while (next < b.size() && b.at(next) == 0xFF) ++next;
      if (next >= b.size()) return false;
      const std::uint8_t after = b.at(next);
      if (after == 0x00 || (after >= 0xD0 && after <= 0xD7)) {  // stuffed byte or restart marker
        i = next + 1;
        continue;
      }
      break;  // a marker: the loop above reads it
    }
  }
}

// Chunks up to IEND (its type read; Qt does not need its checksum).
bool pngComplete(const Bytes& b) {
  std::size_t i = 8;
  while (true) {
    if (!b.has(i, 8)) return false;
    const std::uint32_t length = b.be32(i);
    if (std::memcmp(b.ptr(i + 4), "IEND", 4) == 0) return true;
    if (length > 0x7FFFFFFFu || !b.has(i + 8, std::size_t(length) + 4)) return false;
    i += 12 + std::size_t(length);
  }
}

// The chain of data sub-blocks from `i` to its zero-length end; the index after it, or 0.
std::size_t gifSubBlocksEnd(const Bytes& b, std::size_t i) {
  while (true) {
    if (!b.has(i, 1)) return 0;
    const std::size_t length = b.at(i);
    if (length == 0) return i + 1;
    if (!b.has(i + 1, length)) return 0;
    i += 1 + length;
  }
}

std::size_t gifColourTableBytes(std::uint8_t flags) { return (flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u; }

// Header, extensions and the first picture's data (the frame Qt decodes) complete. Anything Qt
// does not read as GIF (a trailer before any picture, an unknown block) is left to Qt.
bool gifComplete(const Bytes& b) {
  if (!b.has(0, 13)) return false;
  std::size_t i = 13 + gifColourTableBytes(b.at(10));
  while (true) {
    if (!b.has(i, 1)) return false;
    const std::uint8_t block = b.at(i);
    if (block == 0x21) {  // extension: label, then sub-blocks
      if (!b.has(i, 2)) return false;
      i = gifSubBlocksEnd(b, i + 2);
      if (i == 0) return false;
    } else if (block == 0x2C) {  // image descriptor, local colour table, LZW code size, data
      if (!b.has(i, 10)) return false;
      i += 10 + gifColourTableBytes(b.at(i + 9));
      if (!b.has(i, 1)) return false;
      return gifSubBlocksEnd(b, i + 1) != 0;
    } else {
      return true;
    }
  }
}

// The pixel data the header announces: every row of an uncompressed bitmap (the last row's
// padding may be missing), or run-length data up to its end-of-bitmap code or its last row.
bool bmpComplete(const Bytes& b) {
  if (!b.has(0, 18)) return false;
  const std::uint32_t infoSize = b.le32(14);
  std::uint64_t width = 0, height = 0;
  std::uint32_t bits = 0, compression = 0;
  if (infoSize == 12) {  // OS/2 core header
    if (!b.has(14, 12)) return false;
    width = b.le16(18);
    height = b.le16(20);
    bits = b.le16(24);
  } else if (infoSize >= 40) {
    if (!b.has(14, 40)) return false;
    const auto w = static_cast<std::int32_t>(b.le32(18));
    const auto h = static_cast<std::int32_t>(b.le32(22));
    width = std::uint64_t(w < 0 ? -std::int64_t(w) : w);
    height = std::uint64_t(h < 0 ? -std::int64_t(h) : h);
    bits = b.le16(28);
    compression = b.le32(30);
  } else {
    return true;  // a header Qt does not read either
  }
  std::uint64_t start = b.le32(10);
  if (start == 0) start = 14 + std::uint64_t(infoSize);
  if (start > b.size()) return false;
  if (compression == 1 || compression == 2) {  // RLE8, RLE4: codes in pairs
    std::size_t i = std::size_t(start);
    std::uint64_t rows = 0;
    while (true) {
      if (!b.has(i, 2)) return false;
      const std::uint8_t count = b.at(i), code = b.at(i + 1);
      i += 2;
      if (count != 0) continue;
      if (code == 1) return true;  // end of bitmap
      if (code == 0) {
        if (++rows >= height) return true;
      } else if (code == 2) {
        if (!b.has(i, 2)) return false;
        rows += b.at(i + 1);
        if (rows >= height) return true;
        i += 2;
      } else {  // an absolute run of `code` pixels, padded to a whole number of 16-bit words
        const std::size_t bytes = compression == 1 ? code : (std::size_t(code) + 1) / 2;
        i += (bytes + 1) & ~std::size_t(1);
      }
    }
  }
  if (compression != 0 && compression != 3 && compression != 6) return true;  // left to Qt
  // Sides beyond any decodable picture are left to the decoder's own limits (and keep the sums
  // below far from overflow).
  if (width == 0 || height == 0 || bits == 0 || bits > 64 || width > (1u << 24) || height > (1u << 24)) return true;
  const std::uint64_t stride = (width * bits + 31) / 32 * 4;
  const std::uint64_t lastRow = (width * bits + 7) / 8;
  return start + stride * (height - 1) + lastRow <= b.size();
}

// RIFF's size field against the bytes present.
bool webpComplete(const Bytes& b) { return b.has(0, 8) && std::uint64_t(b.le32(4)) + 8 <= b.size(); }

bool startsWith(const Bytes& b, const char* magic, std::size_t length) {
  return b.has(0, length) && std::memcmp(b.ptr(0), magic, length) == 0;
}

// "BM" and a header size of one of the bitmap header versions: two letters alone are too common a
// start of other files.
bool isBmp(const Bytes& b) {
  if (!startsWith(b, "BM", 2) || !b.has(14, 4)) return false;
  const std::uint32_t info = b.le32(14);
  return info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124;
}

}  // namespace

Status checkPictureComplete(const std::uint8_t* data, std::size_t size) {
  const Bytes b(data, size);
  if (startsWith(b, "\xFF\xD8\xFF", 3)) return jpegComplete(b) ? Status{} : damaged("JPEG");
  if (looksLikePng(data, size)) return pngComplete(b) ? Status{} : damaged("PNG");
  if (startsWith(b, "GIF87a", 6) || startsWith(b, "GIF89a", 6)) return gifComplete(b) ? Status{} : damaged("GIF");
  if (isBmp(b)) return bmpComplete(b) ? Status{} : damaged("BMP");
  if (startsWith(b, "RIFF", 4) && b.has(8, 4) && std::memcmp(b.ptr(8), "WEBP", 4) == 0)
    return webpComplete(b) ? Status{} : damaged("WebP");
  return {};
}

}  // namespace linewright::engine
