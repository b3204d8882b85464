// The engine's payload reader: any text in as a command's argument object, never a crash or a
// hang. Every failure is worded as an argument error, and a record that reads must read again,
// unchanged, from the JSON the engine itself makes of it (the window's way in).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "src/log/log.h"
#include "src/payload/json_text.h"
#include "src/payload/payload_reader.h"

namespace {

using linewright::engine::ArgumentSource;

template <class R>
void expectArgumentError(const R& result, std::string_view key, std::string_view command) {
  if (result.ok()) return;
  const std::string prefix = "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
  linewright::fuzz::require(result.error().rfind(prefix, 0) == 0, "failures are argument errors", result.error());
}

// Reading `record` written by `toJson` as argument `key` gives the same JSON again.
template <class Read, class Record>
void expectSameAfterRoundTrip(const Record& record, const char* key, Read read) {
  const nlohmann::json written = linewright::engine::toJson(record);
  const nlohmann::json args{{key, written}};
  const auto again = read(ArgumentSource{args}, key, "round trip");
  linewright::fuzz::require(again.ok(), "a record reads again from its own JSON", again.ok() ? "" : again.error());
  linewright::fuzz::require(linewright::engine::toJson(*again) == written, "a record reads again unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::engine;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto parsed = parseJsonText(text);
  if (!parsed.ok()) {
    // Malformed text is invalid JSON; well-formed text past a bound (a logo over 5 MB, a million
    // values) names the bound instead.
    const std::string& why = parsed.error();
    const bool bound = why.find("Logo data size (") != std::string::npos || why.find(" JSON values, ") != std::string::npos;
    linewright::fuzz::require(why.rfind("invalid JSON: ", 0) == 0 || bound, "malformed text is invalid JSON", why);
    return 0;
  }
  const ArgumentSource src{parsed->value, &parsed->duplicateKeys};

  const auto templateData = readTemplateArgument(src, "template", "generate_pdf");
  expectArgumentError(templateData, "template", "generate_pdf");
  if (templateData.ok()) expectSameAfterRoundTrip(*templateData, "template", readTemplateArgument);

  const auto options = readQROptionsArgument(src, "options", "generate_qr_code");
  expectArgumentError(options, "options", "generate_qr_code");
  if (options.ok()) expectSameAfterRoundTrip(*options, "options", readQROptionsArgument);

  const auto logo = readBytesArgument(src, "logoData", "vectorize_logo");
  expectArgumentError(logo, "logoData", "vectorize_logo");
  linewright::fuzz::require(!logo.ok() || *logo, "a read byte argument is never none");

  expectArgumentError(readStringArgument(src, "cancellationTokenId", "cancel_pdf_generation"), "cancellationTokenId",
                      "cancel_pdf_generation");
  expectArgumentError(readOptionalStringArgument(src, "cancellationTokenId", "generate_pdf"), "cancellationTokenId",
                      "generate_pdf");
  return 0;
}
