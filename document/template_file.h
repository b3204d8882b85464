#pragma once
// The template file: a TemplatePreset JSON document ({version, template, metadata}) written
// from a TemplateDocument, and the checked decoding of such a document back into one.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "document/template_document.h"
#include "src/core/result.h"
#include "src/payload/bounded_json.h"

namespace linewright::document {

inline constexpr const char* PRESET_VERSION = "1.0";
inline constexpr const char* DEFAULT_PRESET_FILENAME = "template-preset.json";

// The saved form of a document, keys in file order. `created`: ISO 8601 UTC with milliseconds
// (now when empty). Image elements without data are left out; bytes are written as base64.
nlohmann::ordered_json serializeTemplate(const TemplateDocument& document, const std::string& created = {});
// The file text: two-space indentation, non-ASCII written as is.
std::string templateFileText(const nlohmann::ordered_json& preset);
// The same text as templateFileText(serializeTemplate(document, created)), handed to `sink`
// in pieces; image bytes are encoded to base64 as they are written, never held as one text.
void writeTemplateText(const TemplateDocument& document, const std::function<void(std::string_view)>& sink,
                       const std::string& created = {});

// Conversions of older versions belong here; there are none, so the preset comes back unchanged.
const nlohmann::json& migrateTemplatePreset(const nlohmann::json& preset);

// The decoded document (watermark included), or the first failure, e.g.
// "Unsupported preset version: 2.0. Expected: 1.0". QR codes keep their ids; others get new ones.
Result<TemplateDocument> deserializeTemplate(const nlohmann::json& preset);
class KeptStrings;
// The same for a preset read with its image base64 kept in the file's text (readJsonText).
Result<TemplateDocument> deserializeTemplate(const nlohmann::json& preset, const KeptStrings& kept);

// Parses template file text; failure: "Invalid JSON in template file: {reason}".
Result<nlohmann::json> parseTemplateText(std::string_view text);
// Parse, structure check ("Invalid template preset file format") and decoding, as when a file is opened.
// The text is read within templateFileBounds(); a bound it passes fails with
// "Invalid template preset file format\n{field}: {the bound's message}" (a logo above 5 MB, refused
// while it is read) or "Invalid template preset file format\nthe text holds more than ... JSON values ...".
Result<TemplateDocument> decodeTemplateText(std::string_view text);

// At most engine::MAX_JSON_VALUES values, and logo_data lists (kept as bytes) of at most
// engine::MAX_LOGO_BYTES.
const engine::JsonBounds& templateFileBounds();

// Current time as ISO 8601 UTC with milliseconds, e.g. 2025-01-31T09:15:00.000Z.
std::string isoTimestampNow();

}  // namespace linewright::document
