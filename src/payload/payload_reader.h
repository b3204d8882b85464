#pragma once
// The one reading path from JSON to payload records. Every command argument goes
// through here, whether it came from JSON text (the CLI) or was built in process.

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/core/result.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

// Where an argument object came from: the JSON-pointer set of repeated keys (empty in process).
struct ArgumentSource {
  const nlohmann::json& args;
  const std::set<std::string>* duplicateKeys = nullptr;
};

// Each reads the named argument key of `command` from the argument object.
// Failure: "invalid args `{key}` for command `{command}`: {detail}".
Result<TemplateData> readTemplateArgument(const ArgumentSource& src, std::string_view key, std::string_view command);
Result<QRCodeOptions> readQROptionsArgument(const ArgumentSource& src, std::string_view key, std::string_view command);
Result<Bytes> readBytesArgument(const ArgumentSource& src, std::string_view key, std::string_view command);
Result<std::string> readStringArgument(const ArgumentSource& src, std::string_view key, std::string_view command);
// Absent or null: an empty optional.
Result<std::optional<std::string>> readOptionalStringArgument(const ArgumentSource& src, std::string_view key,
                                                              std::string_view command);

// Writes records back to JSON. Bytes become binary values in process, arrays of numbers on the wire.
enum class BytesForm { Binary, Array };
nlohmann::json toJson(const TemplateData& data, BytesForm form = BytesForm::Binary);
nlohmann::json toJson(const QRCodeOptions& options, BytesForm form = BytesForm::Binary);

// Replaces every binary value by an array of byte numbers, for text output.
nlohmann::json toWireJson(nlohmann::json value);

}  // namespace linewright::engine
