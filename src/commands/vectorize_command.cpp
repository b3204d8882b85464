/*
 * Registers vectorize_logo: the logoData bytes are size-checked during the call itself, then
 * traced into SVG text on the blocking pool and answered as a JSON string.
 */
#include "src/commands/vectorize_command.h"

#include "src/commands/command_router.h"
#include "src/trace/logo_vectorizer.h"

namespace linewright::engine {

void registerVectorizeCommand(CommandRouter& router) {
  router.registerCommand("vectorize_logo", [](const ArgumentSource& src) -> CommandFuture {
    auto logo = readBytesArgument(src, "logoData", "vectorize_logo");
    if (!logo) return readyResult(fail(logo.error()));
    Bytes bytes = std::move(logo.value());
    const std::size_t size = bytes ? bytes->size() : 0;
    // The size check runs before any work is queued, so an oversized logo gets a ready failure.
    if (size > MAX_LOGO_BYTES) return readyResult(fail(logoSizeExceededMessage(size)));
    // The worker holds its own share of the bytes; the caller may let go of them at once.
    return runBlocking(
        [bytes = std::move(bytes)]() -> CommandResult {
          static const std::uint8_t none = 0;
          // Absent or empty bytes pass a pointer to a static zero byte with length 0, so the
          // tracer never receives a null pointer.
          const std::uint8_t* data = bytes && !bytes->empty() ? bytes->data() : &none;
          auto svg = vectorizeLogoBytes(data, bytes ? bytes->size() : 0);
          if (!svg) return fail(svg.error());
          return nlohmann::json(std::move(svg.value()));
        },
        "Logo vectorization task failed: ");
  });
}

}  // namespace linewright::engine
