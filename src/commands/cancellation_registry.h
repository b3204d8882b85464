#pragma once
// Process-wide map from cancellation token id to the shared cancel flag of a running PDF build.
// Its lock is never held during a build. A holder that fails while holding the lock leaves it
// marked damaged; later users write a warning line and carry on with the contents as they are.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace linewright::engine {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class CancellationRegistry {
 public:
  static CancellationRegistry& instance();

  // A new flag (false) for `id`; nullptr when the id is already registered (a WARN line is written).
  CancelFlag add(const std::string& id);
  // Sets the flag of `id`; false when the id is not registered.
  bool cancel(const std::string& id);
  // Forgets `id` (the running build keeps its own reference to the flag).
  void remove(const std::string& id);
  bool contains(const std::string& id);
  std::size_t size();

  // Runs `fn` under the lock; if `fn` throws, the lock is left damaged and the failure rethrown.
  void withLockForTesting(const std::function<void()>& fn);
  bool isDamaged() const { return m_damaged.load(); }
  void repairForTesting() { m_damaged.store(false); }

 private:
  class Guard;
  std::mutex m_mutex;
  std::atomic<bool> m_damaged{false};
  std::map<std::string, CancelFlag, std::less<>> m_flags;
};

}  // namespace linewright::engine
