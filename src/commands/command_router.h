#pragma once
// Commands by name: each takes a JSON argument object and answers with a JSON value
// or one English error string. Heavy work runs on the blocking worker pool.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/commands/blocking_pool.h"
#include "src/commands/command_future.h"
#include "src/core/result.h"
#include "src/payload/payload_reader.h"

namespace linewright::engine {

// A command reads its arguments from `src` before returning (the source does not outlive the call),
// then answers with a future that completes once its work is done.
using CommandFn = std::function<CommandFuture(const ArgumentSource& src)>;

class CommandRouter {
 public:
  void registerCommand(std::string name, CommandFn fn);
  bool has(std::string_view name) const;
  std::vector<std::string> names() const;

  // Unknown name: a ready future holding "Command {name} not found". An allocation that fails
  // while the arguments are read gives commandOutOfMemoryMessage(name) instead of an exception.
  // `duplicateKeys` comes from parseJsonText when the arguments were JSON text.
  CommandFuture invoke(std::string_view name, const nlohmann::json& args,
                       const std::set<std::string>* duplicateKeys = nullptr) const;
  // Blocks the calling thread until the answer is there (command-line use and tests). Work that
  // ended by an allocation failure answers commandOutOfMemoryMessage(name); any other exception
  // it ended with is rethrown here.
  CommandResult invokeAndWait(std::string_view name, const nlohmann::json& args,
                              const std::set<std::string>* duplicateKeys = nullptr) const;

 private:
  std::map<std::string, CommandFn, std::less<>> m_commands;
};

// The process-wide router with the engine's commands registered (created on first use).
const CommandRouter& engineRouter();
// Registers every engine command on `router`.
void registerEngineCommands(CommandRouter& router);

// "Command {name} failed: not enough memory to finish it".
std::string commandOutOfMemoryMessage(std::string_view name);

// Runs `work` on the blocking pool. If it throws, the answer is `failurePrefix` + the failure's
// description, or + "not enough memory to finish it" when an allocation failed.
CommandFuture runBlocking(std::function<CommandResult()> work, std::string failurePrefix);

}  // namespace linewright::engine
