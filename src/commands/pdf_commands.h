#pragma once
// generate_pdf and cancel_pdf_generation.

namespace linewright::engine {
class CommandRouter;
void registerPdfCommands(CommandRouter& router);
}  // namespace linewright::engine
