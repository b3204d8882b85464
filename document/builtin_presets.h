#pragma once
// The three templates that ship with the program, decoded exactly like template files.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/template_document.h"
#include "src/core/result.h"

namespace linewright::document {

struct PresetMetadata {
  std::string created;  // ISO 8601 UTC, the time the program started
  std::string description;
};

// "basic", "compact", "spacious", in selector order.
std::vector<std::string> getBuiltinPresetNames();
// The named preset decoded into a document (fresh ids); unknown: "Preset \"{name}\" not found".
Result<TemplateDocument> loadBuiltinPreset(std::string_view name);
// The preset's metadata, or none for an unknown name.
std::optional<PresetMetadata> getPresetMetadata(std::string_view name);
// The preset document itself ({version, template, metadata}), or none for an unknown name.
std::optional<nlohmann::ordered_json> builtinPresetJson(std::string_view name);

}  // namespace linewright::document
