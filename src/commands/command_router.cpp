#include "src/commands/command_router.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace linewright::engine {

void CommandRouter::registerCommand(std::string name, CommandFn fn) { m_commands[std::move(name)] = std::move(fn); }

bool CommandRouter::has(std::string_view name) const { return m_commands.find(name) != m_commands.end(); }

std::vector<std::string> CommandRouter::names() const {
  std::vector<std::string> out;
  for (const auto& [name, fn] : m_commands) out.push_back(name);
  return out;
}

QFuture<CommandResult> CommandRouter::invoke(std::string_view name, const nlohmann::json& args,
                                             const std::set<std::string>* duplicateKeys) const {
  const auto it = m_commands.find(name);
  if (it == m_commands.end()) return readyResult(fail("Command " + std::string(name) + " not found"));
  return it->second(ArgumentSource{args, duplicateKeys});
}

CommandResult CommandRouter::invokeAndWait(std::string_view name, const nlohmann::json& args,
                                           const std::set<std::string>* duplicateKeys) const {
  auto future = invoke(name, args, duplicateKeys);
  future.waitForFinished();
  return future.result();
}

const CommandRouter& engineRouter() {
  static const CommandRouter router = [] {
    CommandRouter r;
    registerEngineCommands(r);
    return r;
  }();
  return router;
}

QThreadPool& blockingPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives until the process ends, like the engine's other shared state
    p->setMaxThreadCount(std::max(4, QThread::idealThreadCount() * 2));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

QFuture<CommandResult> readyResult(CommandResult result) {
  QPromise<CommandResult> promise;
  promise.start();
  promise.addResult(std::move(result));
  promise.finish();
  return promise.future();
}

namespace {
thread_local bool t_backgroundCommands = false;
}  // namespace

QThreadPool& backgroundPool() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;  // lives until the process ends, like the blocking pool
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    p->setExpiryTimeout(30000);
    return p;
  }();
  return *pool;
}

void lowerThreadPriority() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
#if defined(__linux__)
  // Linux keeps a nice value per thread. Ten steps below the main thread weighs about a tenth of
  // a normal thread: the interface thread wins a shared core, the work still runs when the
  // machine is busy (unlike SCHED_IDLE, which would starve it). Raising it back would need
  // privileges, which is why only threads that serve background work alone are lowered. A thread
  // started by a lowered one inherits its value, so the step is counted from the main thread's
  // (the process id names it), never from the thread's own.
  errno = 0;
  const int base = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
  if (errno != 0) return;
  const pid_t thread = pid_t(::syscall(SYS_gettid));
  const int wanted = std::min(19, base + 10);
  const int nice = ::getpriority(PRIO_PROCESS, id_t(thread));
  if (errno == 0 && nice < wanted) ::setpriority(PRIO_PROCESS, id_t(thread), wanted);
#else
  QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

BackgroundCommands::BackgroundCommands() : m_outer(!t_backgroundCommands) { t_backgroundCommands = true; }

BackgroundCommands::~BackgroundCommands() {
  if (m_outer) t_backgroundCommands = false;
}

QFuture<CommandResult> runBlocking(std::function<CommandResult()> work, std::string failurePrefix) {
  const bool background = t_backgroundCommands;
  return QtConcurrent::run(background ? &backgroundPool() : &blockingPool(),
                           [work = std::move(work), prefix = std::move(failurePrefix), background]() -> CommandResult {
    if (background) lowerThreadPriority();
    try {
      return work();
    } catch (const std::exception& e) {
      return fail(prefix + e.what());
    } catch (...) {
      return fail(prefix + "unknown failure");
    }
  });
}

}  // namespace linewright::engine
