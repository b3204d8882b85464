#include "src/commands/command_router.h"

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

CommandFuture CommandRouter::invoke(std::string_view name, const nlohmann::json& args,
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
  // A task that ended by an exception hands it over here (taking the result rethrows it); an
  // allocation failure still gets the command's message rather than ending the caller.
  try {
    CommandFuture future = invoke(name, args, duplicateKeys);
    return future.takeResult();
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

CommandFuture runBlocking(std::function<CommandResult()> work, std::string failurePrefix) {
  return runOnPool([work = std::move(work), prefix = std::move(failurePrefix)]() -> CommandResult {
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
