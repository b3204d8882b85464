/*
 * Builds the three shipped presets from one fixed table and hands each out as ordered JSON, as a
 * decoded document or as metadata. Every public function looks its row up with find().
 * presetJson() turns the row into {version, template, metadata}. loadBuiltinPreset() dumps that
 * JSON to text and parses it again as nlohmann::json, the type passed to deserializeTemplate(), so
 * a preset goes through the same decoding as a template file. Every preset's `created` is the same
 * PROGRAM_START string.
 */
#include "document/builtin_presets.h"

#include <array>

#include "document/template_file.h"

namespace linewright::document {
namespace {

using ojson = nlohmann::ordered_json;

// Fixed at start-up: the presets' `created` is the time the program started.
const std::string PROGRAM_START = isoTimestampNow();

// The measurements are doubles, but presetJson() writes them cast to int, so a fractional value
// such as 7.5 would come out as 7.
struct PresetRow {
  std::string_view name;
  double lineSpacing;
  double top, bottom, left, right;
  bool sampleText;
  std::string_view description;
};

// The order of this table is the order getBuiltinPresetNames() returns. Only "spacious" has
// sampleText set.
constexpr std::array<PresetRow, 3> PRESETS{{
    {"basic", 10, 20, 20, 20, 20, false, "Basic template with standard margins and line spacing"},
    {"compact", 8, 15, 15, 15, 15, false, "Compact template with tighter spacing and smaller margins"},
    {"spacious", 15, 30, 30, 25, 25, true,
     "Spacious template with wider margins and larger line spacing, includes sample text"},
}};

// Exact, case-sensitive match on the name. A null result becomes nullopt or the "not found"
// failure in the public functions.
const PresetRow* find(std::string_view name) {
  for (const auto& row : PRESETS) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

ojson presetJson(const PresetRow& row) {
  ojson t = ojson::object();
  t["lineSpacing"] = static_cast<int>(row.lineSpacing);
  ojson margins = ojson::object();
  margins["top"] = static_cast<int>(row.top);
  margins["bottom"] = static_cast<int>(row.bottom);
  margins["left"] = static_cast<int>(row.left);
  margins["right"] = static_cast<int>(row.right);
  t["margins"] = std::move(margins);
  // Only a row with sampleText gets a textElements list: one bold 14-point black text at (10, 10).
  if (row.sampleText) {
    ojson text = ojson::object();
    text["text"] = "Contact Information";
    text["font"] = "HelveticaBold";
    text["font_size"] = 14;
    text["color"] = ojson::array({0, 0, 0});
    ojson position = ojson::object();
    position["x"] = 10;
    position["y"] = 10;
    text["position"] = std::move(position);
    t["textElements"] = ojson::array({std::move(text)});
  }
  ojson preset = ojson::object();
  preset["version"] = PRESET_VERSION;
  preset["template"] = std::move(t);
  ojson metadata = ojson::object();
  metadata["created"] = PROGRAM_START;
  metadata["description"] = std::string(row.description);
  preset["metadata"] = std::move(metadata);
  return preset;
}

}  // namespace

std::vector<std::string> getBuiltinPresetNames() {
  std::vector<std::string> names;
  for (const auto& row : PRESETS) names.emplace_back(row.name);
  return names;
}

std::optional<ojson> builtinPresetJson(std::string_view name) {
  const PresetRow* row = find(name);
  if (!row) return std::nullopt;
  return presetJson(*row);
}

Result<TemplateDocument> loadBuiltinPreset(std::string_view name) {
  const auto preset = builtinPresetJson(name);
  if (!preset) return fail("Preset \"" + std::string(name) + "\" not found");
  return deserializeTemplate(nlohmann::json::parse(preset->dump()));
}

std::optional<PresetMetadata> getPresetMetadata(std::string_view name) {
  const PresetRow* row = find(name);
  if (!row) return std::nullopt;
  return PresetMetadata{PROGRAM_START, std::string(row->description)};
}

}  // namespace linewright::document
