#pragma once
// vectorize_logo: traces a raster logo into SVG text.

namespace linewright::engine {
class CommandRouter;
void registerVectorizeCommand(CommandRouter& router);
}  // namespace linewright::engine
