/*
 * Implements the registry's members, each of which takes the mutex through a Guard that records
 * whether its holder left by an exception. add, cancel and remove pass a warning text, which the
 * Guard writes when an earlier holder left the lock damaged; contains, size and the test hook pass
 * null and stay silent. Flags are shared pointers, so a build that got one from add keeps it after
 * remove.
 */
#include "src/commands/cancellation_registry.h"

#include <exception>

#include "src/log/log.h"

namespace linewright::engine {

namespace {
constexpr const char* TARGET = "linewright::commands";
}

// Holds the lock; marks it damaged when left by a failure, and warns when it finds it damaged.
class CancellationRegistry::Guard {
 public:
  Guard(CancellationRegistry& r, const char* damagedWarning)
      : m_registry(r), m_lock(r.m_mutex), m_exceptionsAtEntry(std::uncaught_exceptions()) {
    if (damagedWarning && r.m_damaged.load()) log::warn(TARGET, damagedWarning);
  }
  ~Guard() {
    // A new exception in flight since entry shows the holder is leaving by a failure. For example,
    // entered with 0 in flight, `fn` throws, and 1 > 0 marks the registry damaged. A Guard built
    // during unrelated unwinding compares against its own count, so it does not mark the registry.
    if (std::uncaught_exceptions() > m_exceptionsAtEntry) m_registry.m_damaged.store(true);
  }

 private:
  CancellationRegistry& m_registry;
  // Members are destroyed after the destructor body, so the damaged mark is stored while the lock
  // is still held.
  std::lock_guard<std::mutex> m_lock;
  int m_exceptionsAtEntry;
};

CancellationRegistry& CancellationRegistry::instance() {
  static CancellationRegistry registry;
  return registry;
}

CancelFlag CancellationRegistry::add(const std::string& id) {
  Guard g(*this, "Mutex was poisoned during cancellation token registration, but continuing");
  if (m_flags.count(id)) {
    log::warn(TARGET, "Duplicate cancellation token ID detected - token already exists in cancellation state",
              {log::field("token_id", id)});
    // The existing flag stays registered and untouched, so cancel still reaches the first holder.
    return nullptr;
  }
  auto flag = std::make_shared<std::atomic<bool>>(false);
  m_flags.emplace(id, flag);
  return flag;
}

bool CancellationRegistry::cancel(const std::string& id) {
  Guard g(*this, "Mutex was poisoned during cancellation request, but continuing");
  const auto it = m_flags.find(id);
  if (it == m_flags.end()) return false;
  // Only the flag is set; the entry stays until remove.
  it->second->store(true);
  log::info(TARGET, "Cancellation requested for token: " + id);
  return true;
}

void CancellationRegistry::remove(const std::string& id) {
  Guard g(*this, "Mutex was poisoned during cancellation token cleanup, but continuing with cleanup");
  m_flags.erase(id);
}

bool CancellationRegistry::contains(const std::string& id) {
  Guard g(*this, nullptr);
  return m_flags.count(id) != 0;
}

std::size_t CancellationRegistry::size() {
  Guard g(*this, nullptr);
  return m_flags.size();
}

void CancellationRegistry::withLockForTesting(const std::function<void()>& fn) {
  Guard g(*this, nullptr);
  fn();
}

}  // namespace linewright::engine
