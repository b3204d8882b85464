#include "src/pdf/writer/stream_deflater.h"

#include <zlib.h>

namespace linewright::engine::pdf {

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
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return fail("compression failed");
  out.resize(z.total_out);
  return out;
}

}  // namespace linewright::engine::pdf
