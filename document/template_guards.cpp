#include "document/template_guards.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "document/validation.h"

namespace linewright::document {
namespace {

using json = nlohmann::json;

// The member `key` of object `v`, or null when absent.
const json* member(const json& v, const char* key) {
  const auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}

bool isNumber(const json* v) { return v && v->is_number() && std::isfinite(v->get<double>()); }
double num(const json* v) { return v->get<double>(); }
bool isString(const json* v) { return v && v->is_string(); }
bool present(const json* v) { return v && !v->is_null(); }

bool isColor(const json* v) { return v && isColorArray(*v); }

bool isStringIn(const json* v, bool (*accepted)(std::string_view)) {
  return isString(v) && accepted(v->get_ref<const std::string&>());
}

// Absent and null pass; otherwise an array whose every item passes `guard`.
bool isElementList(const json* v, bool (*guard)(const json&)) {
  if (!present(v)) return true;
  if (!v->is_array()) return false;
  for (const auto& item : *v) {
    if (!guard(item)) return false;
  }
  return true;
}

}  // namespace

bool isPosition(const json& v) {
  return v.is_object() && isNumber(member(v, "x")) && isNumber(member(v, "y"));
}

bool isColorArray(const json& v) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const auto& c : v) {
    if (!isNumber(&c) || c.get<double>() < 0 || c.get<double>() > 255) return false;
  }
  return true;
}

bool isGradientOptions(const json& v) {
  return v.is_object() && isColor(member(v, "start_color")) && isColor(member(v, "end_color")) &&
         isStringIn(member(v, "direction"), isGradientDirection);
}

bool isQRCodeElement(const json& v) {
  if (!v.is_object()) return false;
  const json* options = member(v, "options");
  const json* position = member(v, "position");
  if (!options || !options->is_object() || !position || !isPosition(*position)) return false;
  const json& o = *options;
  const json* size = member(o, "size");
  const json* gradient = member(o, "foreground_gradient");
  return isString(member(o, "data")) && isNumber(size) && num(size) > 0 && isColor(member(o, "foreground_color")) &&
         isColor(member(o, "background_color")) && isStringIn(member(o, "error_correction"), isErrorCorrectionLevel) &&
         isStringIn(member(o, "shape"), isQRShape) && (!gradient || isGradientOptions(*gradient));
}

bool isTextElement(const json& v) {
  if (!v.is_object()) return false;
  const json* size = member(v, "font_size");
  const json* position = member(v, "position");
  return isString(member(v, "text")) && isString(member(v, "font")) && isNumber(size) && num(size) > 0 &&
         isColor(member(v, "color")) && position && isPosition(*position);
}

bool isImageElement(const json& v) {
  if (!v.is_object()) return false;
  const json* data = member(v, "image_data_base64");
  const json* position = member(v, "position");
  const auto dimensionOk = [](const json* d) { return !present(d) || (isNumber(d) && num(d) >= 0); };
  return isString(data) && !data->get_ref<const std::string&>().empty() && dimensionOk(member(v, "width")) &&
         dimensionOk(member(v, "height")) && position && isPosition(*position);
}

bool isWatermark(const json& v) {
  if (!v.is_object()) return false;
  const json* size = member(v, "font_size");
  const json* opacity = member(v, "opacity");
  return isString(member(v, "text")) && isNumber(size) && num(size) > 0 && isColor(member(v, "color")) &&
         isNumber(opacity) && num(opacity) >= 0 && num(opacity) <= 1 && isNumber(member(v, "angle"));
}

bool isMargins(const json& v) {
  return v.is_object() && isNumber(member(v, "top")) && isNumber(member(v, "bottom")) &&
         isNumber(member(v, "left")) && isNumber(member(v, "right"));
}

bool isTemplateData(const json& v) {
  const json* margins = v.is_object() ? member(v, "margins") : nullptr;
  return v.is_object() && isNumber(member(v, "lineSpacing")) && margins && isMargins(*margins);
}

bool isTemplatePreset(const json& v) {
  if (!v.is_object() || !isString(member(v, "version"))) return false;
  const json* t = member(v, "template");
  if (!t || !isTemplateData(*t)) return false;
  const json* single = member(*t, "qrCode");
  if (present(single) && !isQRCodeElement(*single)) return false;
  if (!isElementList(member(*t, "qrCodeElements"), isQRCodeElement) ||
      !isElementList(member(*t, "textElements"), isTextElement) ||
      !isElementList(member(*t, "imageElements"), isImageElement)) {
    return false;
  }
  const json* watermark = member(*t, "watermark");
  if (present(watermark) && !isWatermark(*watermark)) return false;
  const json* metadata = member(v, "metadata");
  if (present(metadata)) {
    if (!metadata->is_object()) return false;
    for (const auto& value : *metadata) {
      if (!value.is_string()) return false;
    }
  }
  return true;
}

bool validatePreset(const json& v) { return isTemplatePreset(v); }

}  // namespace linewright::document
