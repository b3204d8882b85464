/*
 * Implements the future's waits and the promise's single completion over the shared CommandState.
 * Every read takes the state's mutex and waits on finishedChanged until `finished` is true.
 * complete stores the result or the failure, sets `finished` and takes the callback list, all
 * under the lock, then notifies and runs the callbacks outside it. Because onFinished checks
 * `finished` under the same lock, a callback is either stored before complete takes the list or
 * run at once, never both.
 */
#include "src/commands/command_future.h"

#include <future>
#include <utility>

namespace linewright::engine {

bool CommandFuture::isFinished() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->finished;
}

void CommandFuture::waitLocked(std::unique_lock<std::mutex>& lock) const {
  // The predicate covers spurious wakeups and an answer that arrived before the wait began.
  m_state->finishedChanged.wait(lock, [this] { return m_state->finished; });
}

void CommandFuture::waitForFinished() const {
  std::unique_lock lock(m_state->mutex);
  waitLocked(lock);
}

CommandResult CommandFuture::result() const {
  std::unique_lock lock(m_state->mutex);
  waitLocked(lock);
  if (m_state->failure) std::rethrow_exception(m_state->failure);
  return *m_state->result;
}

CommandResult CommandFuture::takeResult() {
  std::unique_lock lock(m_state->mutex);
  waitLocked(lock);
  if (m_state->failure) std::rethrow_exception(m_state->failure);
  // The stored value is left moved-from, so a later result() copies an emptied answer.
  return std::move(*m_state->result);
}

void CommandFuture::onFinished(FinishCallback callback) const {
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->finished) {
      m_state->callbacks.push_back(std::move(callback));
      return;
    }
  }
  // This runs outside the lock, so the callback may call result() without deadlocking on the
  // mutex.
  callback(*this);
}

CommandPromise::CommandPromise() : m_state(std::make_shared<detail::CommandState>()) {}

CommandPromise::~CommandPromise() {
  // A moved-from promise has a null state and does nothing here.
  if (m_state && !future().isFinished()) {
    finishWithException(std::make_exception_ptr(std::future_error(std::future_errc::broken_promise)));
  }
}

void CommandPromise::finish(CommandResult result) noexcept {
  std::optional<CommandResult> held(std::move(result));
  complete(held, nullptr);
}

void CommandPromise::finishWithException(std::exception_ptr failure) noexcept {
  std::optional<CommandResult> none;
  complete(none, std::move(failure));
}

void CommandPromise::complete(std::optional<CommandResult>& result, std::exception_ptr failure) noexcept {
  if (!m_state) return;
  std::vector<FinishCallback> callbacks;
  {
    std::lock_guard lock(m_state->mutex);
    // A second finish is ignored, leaving the first answer in place.
    if (m_state->finished) return;
    // Moves only: nothing here allocates, so an answer is never lost to a failed allocation.
    if (failure) {
      m_state->failure = std::move(failure);
    } else {
      m_state->result.emplace(std::move(*result));
    }
    m_state->finished = true;
    callbacks.swap(m_state->callbacks);
  }
  m_state->finishedChanged.notify_all();
  // Callbacks receive a handle over the same state, so result() returns immediately for them.
  const CommandFuture finished(m_state);
  // Each callback is released as soon as it has run (it may hold the last share of large data).
  for (FinishCallback& callback : callbacks) {
    callback(finished);
    callback = nullptr;
  }
}

CommandFuture readyResult(CommandResult result) {
  // The promise is finished before it is destroyed, so its destructor adds no broken_promise.
  CommandPromise promise;
  promise.finish(std::move(result));
  return promise.future();
}

}  // namespace linewright::engine
