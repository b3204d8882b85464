#include "src/pdf/writer/stream_deflater.h"

#include <zlib.h>

#include <algorithm>

namespace linewright::engine::pdf {
namespace {

// zlib counts in 32-bit units: input and output are handed over in rounds of at most this.
constexpr std::size_t MAX_ROUND = std::size_t(1) << 30;
// The first output buffer of a large stream, before it grows.
constexpr std::size_t FIRST_ROUND = std::size_t(64) << 10;

}  // namespace

struct StreamDeflater::State {
  z_stream z{};
  bool ready = false;
  ~State() {
    if (ready) deflateEnd(&z);
  }
};

StreamDeflater::StreamDeflater(int level) : m_state(std::make_unique<State>()) {
  m_state->ready = deflateInit(&m_state->z, level) == Z_OK;
}

StreamDeflater::~StreamDeflater() = default;

Result<std::vector<std::uint8_t>> StreamDeflater::compress(std::span<const std::uint8_t> data) {
  if (!m_state->ready) return fail("the compressor could not be started");
  z_stream& z = m_state->z;
  if (deflateReset(&z) != Z_OK) return fail("the compressor could not be reset");
  // The output grows as it is made rather than starting at the worst case (about the input's
  // size): a page's pictures mostly compress to a small part of their pixels, and each stream is
  // kept until the file is written, so a worst-case buffer per picture would hold them all raw.
  const std::size_t bound = deflateBound(&z, static_cast<uLong>(std::min<std::size_t>(data.size(), MAX_ROUND)));
  std::vector<std::uint8_t> out;
  out.resize(std::min(bound, std::max(FIRST_ROUND, data.size() / 8)));
  std::size_t made = 0;
  std::size_t fed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (z.avail_in == 0 && fed < data.size()) {
      const std::size_t piece = std::min(MAX_ROUND, data.size() - fed);
      z.next_in = const_cast<Bytef*>(data.data() + fed);
      z.avail_in = static_cast<uInt>(piece);
      fed += piece;
    }
    if (made == out.size()) out.resize(out.size() * 2);
    const std::size_t room = std::min(MAX_ROUND, out.size() - made);
    z.next_out = out.data() + made;
    z.avail_out = static_cast<uInt>(room);
    status = deflate(&z, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return fail("compression failed");
    made += room - z.avail_out;
  }
  out.resize(made);
  // Room left over from growing would stay allocated for as long as the stream is kept.
  if (out.capacity() - made > made / 4 + 4096) out.shrink_to_fit();
  return out;
}

}  // namespace linewright::engine::pdf
