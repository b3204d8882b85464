/*
 * Checks the shape of a template preset's parsed JSON before it is decoded, and records the first
 * rule it breaks together with that field's path. Each guard takes a shared Check and chains its
 * sub-checks with `&&`, so checking stops at the first failure and only that failure is recorded.
 * The public is* functions run one guard with a fresh Check and keep only the yes/no answer.
 * templatePresetProblem runs the whole-preset guard and returns its message. The margin rule's
 * distance is bounded by the width of the page named by pageSize, which is A4 when pageSize is
 * absent.
 */
#include "document/template_guards.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "document/validation.h"
#include "src/core/display_text.h"
#include "src/payload/page_format.h"

namespace linewright::document {
namespace {

using json = nlohmann::json;

// The first rule a value breaks, with the path of the field that holds it. Each check returns
// false once a problem is recorded; the guards below are written once, for both the yes/no
// answer and the explanation.
class Check {
 public:
  // Only the first problem is kept: a later refusal still returns false but leaves the message
  // alone. For example, a missing "top" in template.margins gives "template.margins.top: must be a
  // number, got nothing".
  bool refuse(const std::string& path, const std::string& rule, const json* value) {
    if (!m_problem) {
      std::string text = path + ": " + rule;
      text += ", got " + (value ? shown(*value) : std::string("nothing"));
      m_problem = std::move(text);
    }
    return false;
  }
  // A problem told in full, for a value the sentence itself names.
  bool refuseAs(const std::string& path, const std::string& text) {
    // Uses the same first-problem-wins rule as refuse, but adds no ", got ..." suffix because the
    // text already names the value.
    if (!m_problem) m_problem = path + ": " + text;
    return false;
  }
  const std::optional<std::string>& problem() const { return m_problem; }

 private:
  // Lists are shown by count and objects by kind ([1,2] becomes "a list of 2"). Strings are
  // quoted, and other scalars are dumped; both are passed through the display helpers with a limit
  // of 40.
  static std::string shown(const json& v) {
    switch (v.type()) {
      case json::value_t::null: return "null";
      case json::value_t::array: return "a list of " + std::to_string(v.size());
      case json::value_t::object: return "an object";
      case json::value_t::string: return engine::displayQuoted(v.get_ref<const std::string&>(), 40);
      default: return engine::displayText(v.dump(), 40);
    }
  }
  std::optional<std::string> m_problem;
};

// Returns nullptr for an absent key, which refuse then reports as "nothing"; a key holding null
// returns a pointer to that null.
const json* member(const json& v, const char* key) {
  const auto it = v.find(key);
  return it == v.end() ? nullptr : &*it;
}
// An empty path yields the bare key, so top-level fields read "version" rather than ".version".
// The index form gives paths such as "template.textElements[2]".
std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string at(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Only a finite JSON number counts as a number, so NaN and infinities are refused. present treats
// null the same as an absent member.
bool isNumber(const json* v) { return v && v->is_number() && std::isfinite(v->get<double>()); }
bool present(const json* v) { return v && !v->is_null(); }

// Relies on refuse always returning false: the expression is true only when the check itself
// holds, and a failure is recorded on the way to false.
bool object(Check& c, const json* v, const std::string& path) {
  return (v && v->is_object()) || c.refuse(path, "must be an object", v);
}
bool string(Check& c, const json& o, const std::string& path, const char* key) {
  const json* v = member(o, key);
  return (v && v->is_string()) || c.refuse(at(path, key), "must be a string", v);
}
bool number(Check& c, const json& o, const std::string& path, const char* key) {
  const json* v = member(o, key);
  return isNumber(v) || c.refuse(at(path, key), "must be a number", v);
}
// The bound is strict, so a size of 0 fails with "must be a number above 0, got 0".
bool numberAbove(Check& c, const json& o, const std::string& path, const char* key, double floor) {
  const json* v = member(o, key);
  return (isNumber(v) && v->get<double>() > floor) ||
         c.refuse(at(path, key), "must be a number above " + engine::displayNumber(floor), v);
}
// Both ends are inclusive, so an opacity of exactly 0 or exactly 1 passes.
bool numberWithin(Check& c, const json& o, const std::string& path, const char* key, double lo, double hi) {
  const json* v = member(o, key);
  return (isNumber(v) && v->get<double>() >= lo && v->get<double>() <= hi) ||
         c.refuse(at(path, key), "must be a number from " + engine::displayNumber(lo) + " to " + engine::displayNumber(hi), v);
}
bool oneOf(Check& c, const json& o, const std::string& path, const char* key, bool (*accepted)(std::string_view),
           const char* names) {
  const json* v = member(o, key);
  return (v && v->is_string() && accepted(v->get_ref<const std::string&>())) ||
         c.refuse(at(path, key), std::string("must be one of ") + names, v);
}

// A wrong shape is refused at the list's own path, and a bad channel at its index. For example,
// [0, 300, 0] gives "color[1]: must be a number from 0 to 255, got 300". Fractional channels pass
// here.
bool color(Check& c, const json* v, const std::string& path) {
  const char* rule = "must be a list of three numbers from 0 to 255 (red, green, blue)";
  if (!v || !v->is_array() || v->size() != 3) return c.refuse(path, rule, v);
  for (std::size_t i = 0; i < 3; ++i) {
    const json& channel = (*v)[i];
    if (!isNumber(&channel) || channel.get<double>() < 0 || channel.get<double>() > 255)
      return c.refuse(at(path, i), "must be a number from 0 to 255", &channel);
  }
  return true;
}
bool colorMember(Check& c, const json& o, const std::string& path, const char* key) {
  return color(c, member(o, key), at(path, key));
}

bool position(Check& c, const json* v, const std::string& path) {
  return object(c, v, path) && number(c, *v, path, "x") && number(c, *v, path, "y");
}
bool positionMember(Check& c, const json& o, const std::string& path) {
  return position(c, member(o, "position"), at(path, "position"));
}

bool gradient(Check& c, const json* v, const std::string& path) {
  return object(c, v, path) && colorMember(c, *v, path, "start_color") && colorMember(c, *v, path, "end_color") &&
         oneOf(c, *v, path, "direction", isGradientDirection, "\"horizontal\", \"vertical\", \"diagonal\"");
}

// The options object and all its required members are checked before the position.
// foreground_gradient may be absent, but once the key exists, even holding null, it must pass the
// gradient guard.
bool qrElement(Check& c, const json* v, const std::string& path) {
  if (!object(c, v, path)) return false;
  const std::string options = at(path, "options");
  const json* o = member(*v, "options");
  if (!object(c, o, options)) return false;
  if (!(string(c, *o, options, "data") && numberAbove(c, *o, options, "size", 0) &&
        colorMember(c, *o, options, "foreground_color") && colorMember(c, *o, options, "background_color") &&
        oneOf(c, *o, options, "error_correction", isErrorCorrectionLevel, "\"L\", \"M\", \"Q\", \"H\"") &&
        oneOf(c, *o, options, "shape", isQRShape,
              "\"square\", \"rounded\", \"dots\", \"circle\", \"circles\", \"diamond\", \"squircle\""))) {
    return false;
  }
  if (const json* g = member(*o, "foreground_gradient"); g && !gradient(c, g, at(options, "foreground_gradient")))
    return false;
  return positionMember(c, *v, path);
}

bool textElement(Check& c, const json* v, const std::string& path) {
  return object(c, v, path) && string(c, *v, path, "text") && string(c, *v, path, "font") &&
         numberAbove(c, *v, path, "font_size", 0) && colorMember(c, *v, path, "color") && positionMember(c, *v, path);
}

// An empty base64 string is refused like a missing one. A width or height that is absent or null
// means automatic size; any other value must be a finite number of at least 0.
bool imageElement(Check& c, const json* v, const std::string& path) {
  if (!object(c, v, path)) return false;
  const json* data = member(*v, "image_data_base64");
  if (!data || !data->is_string() || data->get_ref<const std::string&>().empty())
    return c.refuse(at(path, "image_data_base64"), "must be the picture's bytes as base64 text", data);
  for (const char* side : {"width", "height"}) {
    const json* d = member(*v, side);
    if (present(d) && !(isNumber(d) && d->get<double>() >= 0))
      return c.refuse(at(path, side), "must be null (automatic) or a number of at least 0", d);
  }
  return positionMember(c, *v, path);
}

bool watermark(Check& c, const json* v, const std::string& path) {
  return object(c, v, path) && string(c, *v, path, "text") && numberAbove(c, *v, path, "font_size", 0) &&
         colorMember(c, *v, path, "color") && numberWithin(c, *v, path, "opacity", 0, 1) && number(c, *v, path, "angle");
}

bool margins(Check& c, const json* v, const std::string& path) {
  return object(c, v, path) && number(c, *v, path, "top") && number(c, *v, path, "bottom") &&
         number(c, *v, path, "left") && number(c, *v, path, "right");
}

// A name from `names` ("a4", "letter", ...): `what` says which kind of name in the message,
// "unknown page size "tabloid" (expected one of a4, letter, legal, a5, b5)".
template <class T, std::size_t N, class NameOf>
bool knownName(Check& c, const json* v, const std::string& path, const char* what, const std::array<T, N>& values,
               NameOf nameOf) {
  // The list of accepted names is built once and used in both failure messages: the one for a
  // non-string value and the one for an unknown name.
  std::string expected;
  for (const T value : values) expected += (expected.empty() ? "" : ", ") + std::string(nameOf(value));
  if (!v || !v->is_string()) return c.refuse(path, std::string("must be the name of a ") + what + " (one of " + expected + ")", v);
  const std::string& name = v->get_ref<const std::string&>();
  for (const T value : values)
    if (nameOf(value) == name) return true;
  return c.refuseAs(path, std::string("unknown ") + what + " " + engine::displayQuoted(name, 40) + " (expected one of " +
                              expected + ")");
}

// A colour the ruling can hold: three whole numbers from 0 to 255.
bool wholeColor(Check& c, const json* v, const std::string& path) {
  // Runs color first, so every channel read below is already known to be a finite number in range.
  // A channel such as 12.5 is refused at its index.
  if (!color(c, v, path)) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    const json& channel = (*v)[i];
    if (channel.get<double>() != std::floor(channel.get<double>()))
      return c.refuse(at(path, i), "must be a whole number from 0 to 255", &channel);
  }
  return true;
}

// Every member optional (absent or null: the default); the margin rule's distance lies on the page.
bool ruling(Check& c, const json* v, const std::string& path, double pageWidth) {
  // Members are checked in this order: kind, color, weight, style, marginRule. The first one that
  // fails is the one reported.
  if (!object(c, v, path)) return false;
  const json* kind = member(*v, "kind");
  if (present(kind) && !knownName(c, kind, at(path, "kind"), "ruling kind", engine::RULING_KINDS, engine::rulingKindName))
    return false;
  const json* rgb = member(*v, "color");
  if (present(rgb) && !wholeColor(c, rgb, at(path, "color"))) return false;
  if (present(member(*v, "weight")) &&
      !numberWithin(c, *v, path, "weight", engine::MIN_LINE_WEIGHT_PT, engine::MAX_LINE_WEIGHT_PT))
    return false;
  const json* style = member(*v, "style");
  if (present(style) && !knownName(c, style, at(path, "style"), "line style", engine::LINE_STYLES, engine::lineStyleName))
    return false;
  const json* rule = member(*v, "marginRule");
  // A marginRule that is absent or null leaves nothing more to check.
  if (!present(rule)) return true;
  const std::string rulePath = at(path, "marginRule");
  if (!object(c, rule, rulePath)) return false;
  const json* enabled = member(*rule, "enabled");
  if (present(enabled) && !enabled->is_boolean()) return c.refuse(at(rulePath, "enabled"), "must be true or false", enabled);
  // The distance may run from 0 up to the full page width, with both ends inclusive. The width
  // comes from the pageSize resolved in templateData.
  if (present(member(*rule, "distance")) && !numberWithin(c, *rule, rulePath, "distance", 0, pageWidth)) return false;
  const json* ruleColor = member(*rule, "color");
  return !present(ruleColor) || wholeColor(c, ruleColor, at(rulePath, "color"));
}

// lineSpacing and margins are required. pageSize and ruling are optional.
bool templateData(Check& c, const json* v, const std::string& path) {
  if (!(object(c, v, path) && number(c, *v, path, "lineSpacing") && margins(c, member(*v, "margins"), at(path, "margins"))))
    return false;
  engine::PageSize page = engine::PageSize::A4;
  const json* size = member(*v, "pageSize");
  if (present(size)) {
    if (!knownName(c, size, at(path, "pageSize"), "page size", engine::PAGE_SIZES, engine::pageSizeName)) return false;
    // The dereference relies on knownName having just matched this name against pageSizeName for
    // one of PAGE_SIZES.
    page = *engine::pageSizeFromName(size->get_ref<const std::string&>());
  }
  const json* r = member(*v, "ruling");
  return !present(r) || ruling(c, r, at(path, "ruling"), engine::pageDimensions(page).width);
}

// Absent and null pass; otherwise a list whose every item passes `guard`.
bool elementList(Check& c, const json* v, const std::string& path,
                 bool (*guard)(Check&, const json*, const std::string&)) {
  // Checking stops at the first item that fails, so later items are not examined and the path of
  // the failing item is the one reported.
  if (!present(v)) return true;
  if (!v->is_array()) return c.refuse(path, "must be a list", v);
  for (std::size_t i = 0; i < v->size(); ++i) {
    if (!guard(c, &(*v)[i], at(path, i))) return false;
  }
  return true;
}

// The order of the checks decides which problem is reported: version, template data, the single
// qrCode, the three element lists, the watermark, then metadata.
bool templatePreset(Check& c, const json& v) {
  if (!v.is_object()) return c.refuse("the file", "must hold one JSON object", &v);
  const json* version = member(v, "version");
  if (!version || !version->is_string()) return c.refuse("version", "must be a string such as \"1.0\"", version);
  const json* t = member(v, "template");
  if (!templateData(c, t, "template")) return false;
  // Dereferencing t is only reached after templateData has confirmed it is an object.
  const json* single = member(*t, "qrCode");
  if (present(single) && !qrElement(c, single, "template.qrCode")) return false;
  if (!elementList(c, member(*t, "qrCodeElements"), "template.qrCodeElements", qrElement) ||
      !elementList(c, member(*t, "textElements"), "template.textElements", textElement) ||
      !elementList(c, member(*t, "imageElements"), "template.imageElements", imageElement)) {
    return false;
  }
  const json* mark = member(*t, "watermark");
  if (present(mark) && !watermark(c, mark, "template.watermark")) return false;
  const json* metadata = member(v, "metadata");
  // metadata may be absent or null. If it is present, it must be an object whose every value is a
  // string, and a failing key is reported as "metadata.{key}".
  if (present(metadata)) {
    if (!metadata->is_object()) return c.refuse("metadata", "must be an object", metadata);
    for (auto it = metadata->begin(); it != metadata->end(); ++it) {
      if (!it.value().is_string()) return c.refuse("metadata." + it.key(), "must be a string", &it.value());
    }
  }
  return true;
}

// Starts every path at "value", but the Check and its message are discarded, so only the boolean
// result reaches the caller.
template <typename Guard>
bool passes(Guard guard, const json& v) {
  Check c;
  return guard(c, &v, "value");
}

}  // namespace

bool isPosition(const json& v) { return passes(position, v); }
bool isColorArray(const json& v) { return passes(color, v); }
bool isGradientOptions(const json& v) { return passes(gradient, v); }
bool isQRCodeElement(const json& v) { return passes(qrElement, v); }
bool isTextElement(const json& v) { return passes(textElement, v); }
bool isImageElement(const json& v) { return passes(imageElement, v); }
bool isWatermark(const json& v) { return passes(watermark, v); }
bool isMargins(const json& v) { return passes(margins, v); }
bool isTemplateData(const json& v) { return passes(templateData, v); }

// Calls templatePreset directly because that guard takes the root by reference and fixes its own
// top-level paths.
bool isTemplatePreset(const json& v) {
  Check c;
  return templatePreset(c, v);
}

bool validatePreset(const json& v) { return isTemplatePreset(v); }

// The result is empty exactly when the preset is accepted, because every false return in the
// guards goes through refuse or refuseAs.
std::optional<std::string> templatePresetProblem(const json& v) {
  Check c;
  templatePreset(c, v);
  return c.problem();
}

}  // namespace linewright::document
