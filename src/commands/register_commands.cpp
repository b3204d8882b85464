/*
 * Fills a router with every engine command by calling each group's registration in turn.
 */
#include "src/commands/command_router.h"
#include "src/commands/pdf_commands.h"
#include "src/commands/qr_command.h"
#include "src/commands/vectorize_command.h"

namespace linewright::engine {

void registerEngineCommands(CommandRouter& router) {
  registerPdfCommands(router);
  registerQrCommand(router);
  registerVectorizeCommand(router);
}

}  // namespace linewright::engine
