#include "src/commands/command_router.h"
#include "src/commands/pdf_commands.h"

namespace linewright::engine {

void registerEngineCommands(CommandRouter& router) {
  registerPdfCommands(router);
}

}  // namespace linewright::engine
