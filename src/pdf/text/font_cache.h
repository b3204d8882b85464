#pragma once
// The process-wide cache of custom font files: cache key ("Open Sans-400") to the file's bytes,
// and beside them the same files parsed for shaping. Created on first use, kept until the
// process ends, only grows. Its lock is held for one map
// operation at a time, never during a file search or a build.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>

#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

class TrueTypeFont;
struct TextLayout;

class FontCache {
 public:
  static FontCache& instance();

  // The stored bytes for `key`, or null.
  Bytes find(const std::string& key, std::source_location where = std::source_location::current());
  // Stores `bytes` under `key`, replacing what was there.
  void store(const std::string& key, Bytes bytes, std::source_location where = std::source_location::current());
  std::size_t size(std::source_location where = std::source_location::current());
  // The parsed font kept under `key` (the same key as its bytes), or null.
  std::shared_ptr<const TrueTypeFont> findFont(const std::string& key,
                                               std::source_location where = std::source_location::current());
  // Keeps `font` under `key`, replacing what was there.
  void storeFont(const std::string& key, std::shared_ptr<const TrueTypeFont> font,
                 std::source_location where = std::source_location::current());

  // A line laid out before in a font (key: the font value, a NUL, the text), or null. Laid-out
  // lines depend only on the font files, which never change while the process runs; the store
  // is emptied whenever it grows past MAX_LAYOUT_CHARACTERS characters.
  std::shared_ptr<const TextLayout> findLayout(const std::string& key,
                                               std::source_location where = std::source_location::current());
  void storeLayout(const std::string& key, std::shared_ptr<const TextLayout> layout,
                   std::source_location where = std::source_location::current());
  static constexpr std::size_t MAX_LAYOUT_CHARACTERS = 1 << 20;

  // Runs `fn` while holding the lock, as a failing holder would; for tests of the damaged-lock path.
  void holdLockForTesting(const std::function<void()>& fn,
                          std::source_location where = std::source_location::current());

 private:
  class Guard;
  std::mutex m_mutex;
  bool m_poisoned = false;  // a holder left by an exception; the map itself is still whole
  std::map<std::string, Bytes> m_files;
  std::map<std::string, std::shared_ptr<const TrueTypeFont>> m_fonts;
  std::map<std::string, std::shared_ptr<const TextLayout>> m_layouts;
  std::size_t m_layoutCharacters = 0;
};

// "Font cache mutex was poisoned at {file}:{line}:{column}, recovering..."
std::string poisonedCacheWarning(const std::source_location& where);

}  // namespace linewright::engine::pdf
