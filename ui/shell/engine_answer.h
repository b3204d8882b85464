#pragma once
// Where the engine's own futures meet Qt's: the window waits on and chains QFuture, the engine
// answers with its CommandFuture. Kept apart from engine_bridge.h, which only needs the JSON
// forward declarations.

#include <QFuture>
#include <string>

#include "src/commands/command_future.h"

namespace linewright::ui {

// The engine's answer to `command` as a Qt future, finished from the thread that finishes
// `answer`. Work that ended by an allocation failure answers commandOutOfMemoryMessage(command);
// any other exception reaches the Qt future (waiting on it throws QUnhandledException).
QFuture<engine::CommandResult> toQFuture(engine::CommandFuture answer, const std::string& command);

}  // namespace linewright::ui
