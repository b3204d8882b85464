#include "src/commands/command_router.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <new>

#include "src/core/out_of_memory.h"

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
  // Reading the arguments happens here, on the caller's thread; the work itself catches its own.
  try {
    return it->second(ArgumentSource{args, duplicateKeys});
  } catch (const std::bad_alloc&) {
    return readyResult(fail(commandOutOfMemoryMessage(name)));
  }
}

CommandResult CommandRouter::invokeAndWait(std::string_view name, const nlohmann::json& args,
                                           const std::set<std::string>* duplicateKeys) const {
  auto future = invoke(name, args, duplicateKeys);
  // A task that ended by an exception hands it over here (waiting rethrows it); an allocation
  // failure still gets the command's message rather than ending the caller.
  try {
    future.waitForFinished();
    return future.result();
  } catch (const QUnhandledException& e) {
    try {
      if (e.exception()) std::rethrow_exception(e.exception());
    } catch (const std::bad_alloc&) {
      return fail(commandOutOfMemoryMessage(name));
    } catch (...) {
    }
    throw;
  } catch (const std::bad_alloc&) {
    return fail(commandOutOfMemoryMessage(name));
  }
}

std::string commandOutOfMemoryMessage(std::string_view name) {
  return "Command " + std::string(name) + " failed: " + notEnoughMemory("finish it");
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

QFuture<CommandResult> runBlocking(std::function<CommandResult()> work, std::string failurePrefix) {
  return QtConcurrent::run(&blockingPool(), [work = std::move(work), prefix = std::move(failurePrefix)]() -> CommandResult {
    try {
      return work();
    } catch (const std::bad_alloc&) {
      return fail(prefix + notEnoughMemory("finish it"));
    } catch (const std::exception& e) {
      return fail(prefix + e.what());
    } catch (...) {
      return fail(prefix + "unknown failure");
    }
  });
}

}  // namespace linewright::engine
