#pragma once
// The answer of a command that may still be running: a future and its promise over one shared
// state (a lock, a condition variable, the result once there, the callbacks waiting for it).
// Plain C++: the command-line tool waits on it, the window turns it into its own kind of future
// at its edge (ui/shell/engine_bridge.h).

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/core/result.h"

namespace linewright::engine {

using CommandResult = Result<nlohmann::json>;

class CommandFuture;
// Called once with the finished future; it may read result() without waiting. A callback must
// not throw: one that does ends the process like any exception that escapes a thread.
using FinishCallback = std::function<void(const CommandFuture& finished)>;

namespace detail {
struct CommandState {
  std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  std::optional<CommandResult> result;
  std::exception_ptr failure;  // set instead of result when the work ended by an exception
  std::vector<FinishCallback> callbacks;
};
}  // namespace detail

// A handle on one answer; copies share it. Every member may be called from any thread.
class CommandFuture {
 public:
  bool isFinished() const;
  // Blocks the calling thread until the answer is there.
  void waitForFinished() const;
  // Waits, then gives a copy of the answer. When the work ended by an exception, rethrows it
  // (std::future_error with broken_promise when the promise was dropped unanswered).
  CommandResult result() const;
  // As result(), but moves the answer out: for the holder of the only copy (later reads see an
  // emptied value).
  CommandResult takeResult();
  // Runs `callback` on the thread that finishes the answer, or at once on this thread when it is
  // already finished. Failure: std::bad_alloc when the callback cannot be stored.
  void onFinished(FinishCallback callback) const;

 private:
  friend class CommandPromise;
  explicit CommandFuture(std::shared_ptr<detail::CommandState> state) : m_state(std::move(state)) {}
  void waitLocked(std::unique_lock<std::mutex>& lock) const;
  std::shared_ptr<detail::CommandState> m_state;
};

// The producing side: finishes the answer once; a later finish is ignored. Dropping a promise that
// was never finished finishes it with std::future_error (broken_promise), so no waiter hangs.
class CommandPromise {
 public:
  // Failure: std::bad_alloc.
  CommandPromise();
  ~CommandPromise();
  CommandPromise(CommandPromise&&) noexcept = default;
  CommandPromise& operator=(CommandPromise&&) = delete;
  CommandPromise(const CommandPromise&) = delete;
  CommandPromise& operator=(const CommandPromise&) = delete;

  CommandFuture future() const { return CommandFuture(m_state); }
  // Stores the answer, wakes the waiters, then runs the callbacks on this thread.
  void finish(CommandResult result) noexcept;
  void finishWithException(std::exception_ptr failure) noexcept;

 private:
  void complete(std::optional<CommandResult>& result, std::exception_ptr failure) noexcept;
  std::shared_ptr<detail::CommandState> m_state;
};

// A finished future holding `result`. Failure: std::bad_alloc.
CommandFuture readyResult(CommandResult result);

}  // namespace linewright::engine
