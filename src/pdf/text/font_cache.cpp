/*
 * Implements the process-wide FontCache: three maps, for file bytes, parsed fonts and laid-out
 * lines, each read or written under one mutex through a scoped Guard. Every public method builds a
 * Guard first. The Guard takes the lock, warns when an earlier holder left by an exception, and
 * marks the cache poisoned if this holder does. Only the layout map is bounded, and it is bounded
 * by the total length of its keys.
 */
#include "src/pdf/text/font_cache.h"

#include <exception>

#include "src/log/log.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/true_type_font.h"

namespace linewright::engine::pdf {

// Holds the lock; when the holder leaves by an exception the lock is marked damaged, and every
// later holder is told so, then goes on with the contents as they are (each map operation is
// all-or-nothing, so they are still consistent).
class FontCache::Guard {
 public:
  Guard(FontCache& cache, const std::source_location& where)
      : m_cache(cache), m_lock(cache.m_mutex), m_exceptions(std::uncaught_exceptions()) {
    if (m_cache.m_poisoned) log::warn(TEXT_LOG_TARGET, poisonedCacheWarning(where));
  }
  ~Guard() {
    // A higher count than at construction means this holder is being left by an exception. The
    // destructor body runs before m_lock is released, so the flag is set while the lock is still
    // held. Nothing resets it, so every later holder warns.
    if (std::uncaught_exceptions() > m_exceptions) m_cache.m_poisoned = true;
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  FontCache& m_cache;
  std::lock_guard<std::mutex> m_lock;
  int m_exceptions;
};

std::string poisonedCacheWarning(const std::source_location& where) {
  return "Font cache mutex was poisoned at " + std::string(where.file_name()) + ":" + std::to_string(where.line()) +
         ":" + std::to_string(where.column()) + ", recovering...";
}

FontCache& FontCache::instance() {
  // A function-local static is created once, on first call, and the language makes that
  // initialisation thread-safe.
  static FontCache cache;
  return cache;
}

Bytes FontCache::find(const std::string& key, std::source_location where) {
  Guard guard(*this, where);
  const auto it = m_files.find(key);
  return it == m_files.end() ? nullptr : it->second;
}

void FontCache::store(const std::string& key, Bytes bytes, std::source_location where) {
  Guard guard(*this, where);
  m_files[key] = std::move(bytes);
}

std::size_t FontCache::size(std::source_location where) {
  Guard guard(*this, where);
  return m_files.size();
}

std::shared_ptr<const TrueTypeFont> FontCache::findFont(const std::string& key, std::source_location where) {
  Guard guard(*this, where);
  const auto it = m_fonts.find(key);
  return it == m_fonts.end() ? nullptr : it->second;
}

void FontCache::storeFont(const std::string& key, std::shared_ptr<const TrueTypeFont> font, std::source_location where) {
  Guard guard(*this, where);
  m_fonts[key] = std::move(font);
}

std::shared_ptr<const TextLayout> FontCache::findLayout(const std::string& key, std::source_location where) {
  Guard guard(*this, where);
  const auto it = m_layouts.find(key);
  return it == m_layouts.end() ? nullptr : it->second;
}

void FontCache::storeLayout(const std::string& key, std::shared_ptr<const TextLayout> layout,
                            std::source_location where) {
  Guard guard(*this, where);
  // The budget counts key characters, not layout sizes. Example: at 1,048,570 counted characters,
  // a 10-character key would reach 1,048,580, which is above 1,048,576. Every layout is dropped
  // first, and the count restarts at 10.
  if (m_layoutCharacters + key.size() > MAX_LAYOUT_CHARACTERS) {
    m_layouts.clear();
    m_layoutCharacters = 0;
  }
  // Replacing an existing key makes insert_or_assign return false, so its characters are not
  // counted twice.
  if (m_layouts.insert_or_assign(key, std::move(layout)).second) m_layoutCharacters += key.size();
}

void FontCache::holdLockForTesting(const std::function<void()>& fn, std::source_location where) {
  Guard guard(*this, where);
  // fn runs with the non-recursive lock held, so it must not call back into the cache.
  fn();
}

}  // namespace linewright::engine::pdf
