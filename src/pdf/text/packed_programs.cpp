/*
 * Keeps deflated font subsets in one process-wide list, most recently used first, guarded by a
 * single mutex and bounded by the total of their packed sizes.
 */
#include "src/pdf/text/packed_programs.h"

#include <list>
#include <mutex>
#include <utility>

namespace linewright::engine::pdf {
namespace {

struct Entry {
  ProgramKey key;
  std::shared_ptr<const PackedProgram> program;
};

struct Store {
  std::mutex mutex;
  std::list<Entry> entries;  // the most recently used first
  std::size_t bytes = 0;
};

Store& store() {
  static Store* s = new Store;  // used until the process ends, never torn down under a late build
  return *s;
}

}  // namespace

std::shared_ptr<const PackedProgram> findPackedProgram(const ProgramKey& key) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Linear search with full key comparison; a hit is moved to the front, so eviction spares it
  // longest.
  for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
    if (it->key == key) {
      s.entries.splice(s.entries.begin(), s.entries, it);
      return s.entries.front().program;
    }
  }
  return nullptr;
}

void keepPackedProgram(ProgramKey key, std::shared_ptr<const PackedProgram> program) {
  // A program larger than the whole budget is never kept.
  if (!program || program->packed.size() > PACKED_PROGRAMS_BYTES) return;
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // An existing key is left untouched, so its bytes are never counted twice.
  for (const Entry& e : s.entries)
    if (e.key == key) return;
  s.bytes += program->packed.size();
  s.entries.push_front({std::move(key), std::move(program)});
  // Evicts from the back, the least recently used, until the total fits again.
  while (s.bytes > PACKED_PROGRAMS_BYTES && !s.entries.empty()) {
    s.bytes -= s.entries.back().program->packed.size();
    s.entries.pop_back();
  }
}

}  // namespace linewright::engine::pdf
