#pragma once
// The process-wide cache of custom font files: cache key ("Open Sans-400") to the file's bytes.
// Created on first use, kept until the process ends, only grows. Its lock is held for one map
// operation at a time, never during a file search or a build.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <source_location>
#include <string>

#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

class FontCache {
 public:
  static FontCache& instance();

  // The stored bytes for `key`, or null.
  Bytes find(const std::string& key, std::source_location where = std::source_location::current());
  // Stores `bytes` under `key`, replacing what was there.
  void store(const std::string& key, Bytes bytes, std::source_location where = std::source_location::current());
  std::size_t size(std::source_location where = std::source_location::current());

  // Runs `fn` while holding the lock, as a failing holder would; for tests of the damaged-lock path.
  void holdLockForTesting(const std::function<void()>& fn,
                          std::source_location where = std::source_location::current());

 private:
  class Guard;
  std::mutex m_mutex;
  bool m_poisoned = false;  // a holder left by an exception; the map itself is still whole
  std::map<std::string, Bytes> m_files;
};

// "Font cache mutex was poisoned at {file}:{line}:{column}, recovering..."
std::string poisonedCacheWarning(const std::source_location& where);

}  // namespace linewright::engine::pdf
