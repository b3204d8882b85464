#include "src/commands/command_router.h"

#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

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

QFuture<CommandResult> runBlocking(std::function<CommandResult()> work, std::string failurePrefix) {
  return QtConcurrent::run(&blockingPool(), [work = std::move(work), prefix = std::move(failurePrefix)]() -> CommandResult {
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
