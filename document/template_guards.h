#pragma once
// Structural checks on a template file's JSON before anything is decoded.
// "Number" means a finite JSON number throughout.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace linewright::document {

bool isPosition(const nlohmann::json& v);          // object with number x, y
bool isColorArray(const nlohmann::json& v);        // exactly three numbers 0..255, fractions allowed
bool isGradientOptions(const nlohmann::json& v);   // start_color, end_color, known direction
bool isQRCodeElement(const nlohmann::json& v);     // options (data, size > 0, colours, level, shape, gradient) and position
bool isTextElement(const nlohmann::json& v);       // text, font, font_size > 0, color, position
bool isImageElement(const nlohmann::json& v);      // non-empty image_data_base64, width/height absent, null or >= 0, position
bool isWatermark(const nlohmann::json& v);         // text, font_size > 0, color, opacity 0..1, angle
bool isMargins(const nlohmann::json& v);           // number top, bottom, left, right
bool isTemplateData(const nlohmann::json& v);      // number lineSpacing and margins; pageSize and ruling known when present
bool isTemplatePreset(const nlohmann::json& v);    // version, template with valid element lists, string metadata
bool validatePreset(const nlohmann::json& v);      // the same as isTemplatePreset

// Why isTemplatePreset refuses `v`, as "{field}: {rule}, got {value or nothing}" with the field's path from
// the file's top (e.g. "template.qrCodeElements[2].options.size: must be a number above 0, got 0");
// nothing when it accepts it. Values are shown short and with control characters escaped.
std::optional<std::string> templatePresetProblem(const nlohmann::json& v);

}  // namespace linewright::document
