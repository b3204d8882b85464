#include "src/commands/blocking_pool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace linewright::engine {

// Shared by the pool and its threads: a thread holds its own share, so a pool that is destroyed
// while a thread is on its way out leaves nothing dangling.
struct BlockingPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;      // a task was queued, or the pool is closing
  std::condition_variable threadLeft;
  std::deque<std::function<void()>> queue;
  int threads = 0;
  int idle = 0;  // threads waiting for a task
  bool closing = false;
  int maxThreads = 1;
  std::chrono::milliseconds expiry{0};
};

void BlockingPool::runThread(std::shared_ptr<Shared> shared) {
  Shared& s = *shared;
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.queue.empty()) {
      if (s.closing) break;
      ++s.idle;
      const bool woken = s.wake.wait_for(lock, s.expiry, [&s] { return !s.queue.empty() || s.closing; });
      --s.idle;
      // Leaving is decided under the lock, so start() never counts on a thread that is going.
      if (!woken) break;
      continue;
    }
    {
      std::function<void()> task = std::move(s.queue.front());
      s.queue.pop_front();
      lock.unlock();
      task();
    }  // the task's captures are released before the lock is taken again
    lock.lock();
  }
  --s.threads;
  s.threadLeft.notify_all();
}

BlockingPool::BlockingPool(int maxThreads, std::chrono::milliseconds expiry) : m_shared(std::make_shared<Shared>()) {
  m_shared->maxThreads = std::max(1, maxThreads);
  m_shared->expiry = expiry;
}

BlockingPool::~BlockingPool() {
  std::unique_lock lock(m_shared->mutex);
  m_shared->closing = true;
  m_shared->wake.notify_all();
  m_shared->threadLeft.wait(lock, [this] { return m_shared->threads == 0; });
}

void BlockingPool::start(std::function<void()> task) {
  Shared& s = *m_shared;
  std::lock_guard lock(s.mutex);
  s.queue.push_back(std::move(task));
  if (s.queue.size() <= std::size_t(s.idle)) {
    s.wake.notify_one();
    return;
  }
  if (s.threads >= s.maxThreads) return;  // a busy thread takes it once free
  try {
    std::thread(runThread, m_shared).detach();
    ++s.threads;
  } catch (const std::system_error&) {
    // With a thread running the task still gets its turn; with none it would wait forever.
    if (s.threads == 0) {
      s.queue.pop_back();
      throw std::bad_alloc();
    }
  } catch (const std::bad_alloc&) {
    if (s.threads == 0) {
      s.queue.pop_back();
      throw;
    }
  }
}

int BlockingPool::threadCount() const {
  std::lock_guard lock(m_shared->mutex);
  return m_shared->threads;
}

int BlockingPool::maxThreadCount() const { return m_shared->maxThreads; }

BlockingPool& blockingPool() {
  static BlockingPool* pool = [] {
    const int hardware = int(std::thread::hardware_concurrency());
    // Never destroyed: its threads may still be idle when the process ends.
    return new BlockingPool(std::max(4, 2 * hardware), std::chrono::seconds(30));
  }();
  return *pool;
}

CommandFuture runOnPool(std::function<CommandResult()> work, BlockingPool& pool) {
  auto promise = std::make_shared<CommandPromise>();
  CommandFuture future = promise->future();
  pool.start([promise, work = std::move(work)] {
    std::optional<CommandResult> result;
    try {
      result.emplace(work());
    } catch (...) {
      promise->finishWithException(std::current_exception());
      return;
    }
    promise->finish(std::move(*result));
  });
  return future;
}

}  // namespace linewright::engine
