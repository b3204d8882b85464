#pragma once
// Flate compression for the font streams of one document, reusing one zlib stream: each fresh
// zlib stream allocates and clears a few hundred kilobytes, which costs more than compressing a
// small font subset.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "src/core/result.h"

namespace linewright::engine::pdf {

class StreamDeflater {
 public:
  // `level` 1 (fastest) to 9 (smallest).
  explicit StreamDeflater(int level);
  ~StreamDeflater();
  StreamDeflater(const StreamDeflater&) = delete;
  StreamDeflater& operator=(const StreamDeflater&) = delete;

  // The zlib-wrapped deflate stream of `data`; fails with a one-line reason.
  Result<std::vector<std::uint8_t>> compress(std::span<const std::uint8_t> data);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace linewright::engine::pdf
