#pragma once
// The engine's pool of worker threads for blocking work (PDF builds, QR renders, traces): tasks
// run first in, first out; threads start on demand up to a bound and leave after an idle spell.

#include <chrono>
#include <functional>
#include <memory>

#include "src/commands/command_future.h"

namespace linewright::engine {

class BlockingPool {
 public:
  // `maxThreads` >= 1 threads at most; a thread that waited `expiry` without a task leaves.
  BlockingPool(int maxThreads, std::chrono::milliseconds expiry);
  // Lets the queued tasks run, then waits until every thread has left. The process-wide pool is
  // never destroyed, so no static destructor ever waits on a worker.
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues `task` and wakes an idle thread or starts a new one. The task must not throw: an
  // exception that escapes it ends the process like any other on a thread of its own.
  // Failure: std::bad_alloc when the task cannot be queued, or when no thread could be started
  // for it and none is running (the system's thread limit or memory ran out); nothing is queued then.
  void start(std::function<void()> task);

  // Threads alive now, busy or idle (0 to maxThreadCount()).
  int threadCount() const;
  int maxThreadCount() const;

 private:
  struct Shared;
  static void runThread(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> m_shared;
};

// The process-wide pool shared by PDF builds, QR renders and traces: at most
// max(4, 2 x hardware threads) threads, idle ones leave after 30 s; made on first use, lives until
// the process ends.
BlockingPool& blockingPool();

// Runs `work` on `pool`. Its answer, or the exception it ended with, finishes the future.
// Failure: std::bad_alloc, as BlockingPool::start.
CommandFuture runOnPool(std::function<CommandResult()> work, BlockingPool& pool = blockingPool());

}  // namespace linewright::engine
