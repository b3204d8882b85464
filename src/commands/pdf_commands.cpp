/*
 * Registers generate_pdf and cancel_pdf_generation, which share tokens through
 * CancellationRegistry. generate_pdf reads the template and an optional token id, claims that id
 * in the registry to get a cancel flag, then builds the PDF on the pool and polls the flag through
 * the build callbacks. cancel_pdf_generation sets the flag of a registered id. A shared TokenLease
 * removes the id when the build task ends, on each of its paths, so the id can be used again and a
 * later cancel finds no token.
 */
#include "src/commands/pdf_commands.h"

#include <chrono>
#include <new>
#include <optional>

#include "src/commands/cancellation_registry.h"
#include "src/core/out_of_memory.h"
#include "src/commands/command_router.h"
#include "src/log/log.h"
#include "src/pdf/generator/pdf_generator.h"

namespace linewright::engine {
namespace {

constexpr const char* TARGET = "linewright::commands";
using PdfResult = Result<std::vector<std::uint8_t>>;

// Removes the token from the registry exactly once: at the end of the call, or when the
// call is torn down without reaching its end.
class TokenLease {
 public:
  explicit TokenLease(std::optional<std::string> id) : m_id(std::move(id)) {}
  TokenLease(const TokenLease&) = delete;
  TokenLease& operator=(const TokenLease&) = delete;
  ~TokenLease() { release(); }
  void release() {
    if (m_id) CancellationRegistry::instance().remove(*m_id);
    m_id.reset();
  }

 private:
  std::optional<std::string> m_id;
};

CommandFuture generatePdf(const ArgumentSource& src) {
  const auto started = std::chrono::steady_clock::now();
  auto data = readTemplateArgument(src, "template", "generate_pdf");
  if (!data) return readyResult(fail(data.error()));
  auto token = readOptionalStringArgument(src, "cancellationTokenId", "generate_pdf");
  if (!token) return readyResult(fail(token.error()));

  CancelFlag flag;
  if (token.value()) {
    const std::string& id = *token.value();
    flag = CancellationRegistry::instance().add(id);
    // An empty flag from add means the id is already registered; refusing here keeps one build per
    // token.
    if (!flag) return readyResult(fail("Cancellation token '" + id + "' already exists. Please use a unique token ID."));
  }
  // Shared with the task's copy, so the id is removed when the last copy is destroyed even if the
  // task never reaches its end; with no token the lease holds nothing and release does nothing.
  auto lease = std::make_shared<TokenLease>(token.value());

  auto payload = std::make_shared<const TemplateData>(std::move(data).value());
  // The build and its answer are one task on the blocking pool.
  return runOnPool([payload, flag, lease, started]() -> CommandResult {
    pdf::BuildCallbacks callbacks;
    // With no token the flag is empty and the build is never cancelled.
    callbacks.isCancelled = [flag] { return flag && flag->load(); };
    callbacks.progress = [](int percent) {
      log::debug(TARGET, "PDF generation progress: " + std::to_string(percent) + "%");
    };
    // Held in an optional because PdfResult has no default value; emplace builds it inside the
    // try.
    std::optional<PdfResult> result;
    try {
      result.emplace(pdf::buildPdf(*payload, callbacks));
    } catch (const std::bad_alloc&) {
      lease->release();
      return fail("PDF generation task failed: " + notEnoughMemory("build the PDF"));
    } catch (const std::exception& e) {
      lease->release();
      return fail("PDF generation task failed: " + std::string(e.what()));
    } catch (...) {
      lease->release();
      return fail("PDF generation task failed: unknown failure");
    }
    // A cancel that arrived after the last checkpoint still wins.
    if (flag && flag->load()) {
      lease->release();
      return fail(pdf::CANCELLED_MESSAGE);
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    log::info(TARGET, "PDF generation completed", {log::field("duration_ms", elapsed.count())});
    // Released before the answer is returned, so the id is already free when the caller sees the
    // answer.
    lease->release();
    // The elapsed time is logged for a build that returned an error too; only thrown failures skip
    // the log.
    if (!*result) return fail(result->error());
    return nlohmann::json::binary(std::move(*result).value());
  });
}

CommandFuture cancelPdfGeneration(const ArgumentSource& src) {
  auto id = readStringArgument(src, "cancellationTokenId", "cancel_pdf_generation");
  if (!id) return readyResult(fail(id.error()));
  // cancel returns false for an unknown id, which includes the id of a build that has already
  // finished and released it.
  if (!CancellationRegistry::instance().cancel(id.value())) {
    return readyResult(fail("Cancellation token '" + id.value() +
                            "' not found. The operation may have already completed or the token ID is invalid."));
  }
  // Success answers JSON null; the running build reports the cancellation itself when it next
  // checks the flag or finishes.
  return readyResult(nlohmann::json(nullptr));
}

}  // namespace

void registerPdfCommands(CommandRouter& router) {
  router.registerCommand("generate_pdf", generatePdf);
  router.registerCommand("cancel_pdf_generation", cancelPdfGeneration);
}

}  // namespace linewright::engine
