#include "src/payload/payload_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "src/payload/json_text.h"

namespace linewright::engine {
namespace {

using json = nlohmann::json;

// Raised inside the reader only; turned into an error string at the argument boundary.
struct ReadError {
  std::string detail;
};

std::string numberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  if (s.find_first_of(".eE") == std::string::npos && std::isfinite(v)) s += ".0";
  return s;
}

// How a wrong value is described in a message, in the reader's usual words.
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + numberText(v.get<double>()) + "`";
    case json::value_t::string: return "string " + json(v.get<std::string>()).dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::binary: return "byte array";
    case json::value_t::discarded: break;
  }
  return "value";
}

[[noreturn]] void invalidType(const json& v, std::string_view expected) {
  throw ReadError{"invalid type: " + describe(v) + ", expected " + std::string(expected)};
}

class Reader {
 public:
  explicit Reader(const std::set<std::string>* dups) : m_dups(dups) {}

  // Looks a defined key up in an object; refuses it when the text repeated it.
  const json* find(const json& obj, const std::string& path, const char* key) const {
    const auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (m_dups && m_dups->count(appendPointer(path, key))) throw ReadError{std::string("duplicate field `") + key + "`"};
    return &*it;
  }
  const json& require(const json& obj, const std::string& path, const char* key) const {
    const json* v = find(obj, path, key);
    if (!v) throw ReadError{std::string("missing field `") + key + "`"};
    return *v;
  }
  // Optional keys where null also means none.
  const json* optional(const json& obj, const std::string& path, const char* key) const {
    const json* v = find(obj, path, key);
    return (v && !v->is_null()) ? v : nullptr;
  }

  static void expectObject(const json& v, std::string_view what) {
    if (!v.is_object()) invalidType(v, std::string("struct ") + std::string(what));
  }

  static double number(const json& v) {
    if (!v.is_number()) invalidType(v, "f64");
    return v.get<double>();
  }
  static std::uint64_t unsignedInt(const json& v, std::uint64_t max, std::string_view what) {
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      if (n > max) throw ReadError{"invalid value: integer `" + std::to_string(n) + "`, expected " + std::string(what)};
      return n;
    }
    if (v.is_number_integer()) {
      throw ReadError{"invalid value: integer `" + std::to_string(v.get<std::int64_t>()) + "`, expected " +
                      std::string(what)};
    }
    invalidType(v, what);
  }
  static std::string string(const json& v) {
    if (!v.is_string()) invalidType(v, "a string");
    return v.get<std::string>();
  }
  static bool boolean(const json& v) {
    if (!v.is_boolean()) invalidType(v, "a boolean");
    return v.get<bool>();
  }
  static Rgb rgb(const json& v) {
    if (!v.is_array()) invalidType(v, "an array of 3 integers 0-255");
    if (v.size() != 3) {
      throw ReadError{"invalid length " + std::to_string(v.size()) + ", expected an array of 3 integers 0-255"};
    }
    return Rgb{static_cast<std::uint8_t>(unsignedInt(v[0], 255, "u8")),
               static_cast<std::uint8_t>(unsignedInt(v[1], 255, "u8")),
               static_cast<std::uint8_t>(unsignedInt(v[2], 255, "u8"))};
  }
  static Bytes bytes(const json& v) {
    if (v.is_binary()) return makeBytes(v.get_binary());
    if (!v.is_array()) invalidType(v, "a sequence of bytes");
    std::vector<std::uint8_t> out;
    out.reserve(v.size());
    for (const auto& b : v) out.push_back(static_cast<std::uint8_t>(unsignedInt(b, 255, "u8")));
    return makeBytes(std::move(out));
  }

  Position position(const json& v, const std::string& path) const {
    expectObject(v, "Position");
    return Position{number(require(v, path, "x")), number(require(v, path, "y"))};
  }

  Margins margins(const json& v, const std::string& path) const {
    expectObject(v, "Margins");
    Margins m;
    m.top = number(require(v, path, "top"));
    m.bottom = number(require(v, path, "bottom"));
    m.left = number(require(v, path, "left"));
    m.right = number(require(v, path, "right"));
    return m;
  }

  TextElement text(const json& v, const std::string& path) const {
    expectObject(v, "TextElement");
    TextElement t;
    t.text = string(require(v, path, "text"));
    t.font = string(require(v, path, "font"));
    t.font_size = number(require(v, path, "font_size"));
    t.color = rgb(require(v, path, "color"));
    t.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return t;
  }

  ImageElement image(const json& v, const std::string& path) const {
    expectObject(v, "ImageElement");
    ImageElement e;
    e.image_data = bytes(require(v, path, "image_data"));
    if (const json* w = optional(v, path, "width")) e.width = number(*w);
    if (const json* h = optional(v, path, "height")) e.height = number(*h);
    e.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return e;
  }

  Watermark watermark(const json& v, const std::string& path) const {
    expectObject(v, "Watermark");
    Watermark w;
    w.text = string(require(v, path, "text"));
    w.font_size = number(require(v, path, "font_size"));
    w.color = rgb(require(v, path, "color"));
    w.opacity = number(require(v, path, "opacity"));
    w.angle = number(require(v, path, "angle"));
    return w;
  }

  GradientOptions gradient(const json& v, const std::string& path) const {
    expectObject(v, "GradientOptions");
    GradientOptions g;
    g.start_color = rgb(require(v, path, "start_color"));
    g.end_color = rgb(require(v, path, "end_color"));
    const json& d = require(v, path, "direction");
    if (!d.is_string()) invalidType(d, "variant identifier");
    const auto name = d.get<std::string>();
    if (name == "horizontal") g.direction = GradientDirection::Horizontal;
    else if (name == "vertical") g.direction = GradientDirection::Vertical;
    else if (name == "diagonal") g.direction = GradientDirection::Diagonal;
    else throw ReadError{"unknown variant `" + name + "`, expected one of `horizontal`, `vertical`, `diagonal`"};
    return g;
  }

  QRCodeOptions qrOptions(const json& v, const std::string& path) const {
    expectObject(v, "QRCodeOptions");
    QRCodeOptions o;
    o.data = string(require(v, path, "data"));
    o.size = static_cast<std::uint32_t>(unsignedInt(require(v, path, "size"), 0xFFFFFFFFu, "u32"));
    o.foreground_color = rgb(require(v, path, "foreground_color"));
    o.background_color = rgb(require(v, path, "background_color"));
    o.error_correction = string(require(v, path, "error_correction"));
    o.shape = string(require(v, path, "shape"));
    if (const json* g = optional(v, path, "foreground_gradient")) {
      o.foreground_gradient = gradient(*g, appendPointer(path, "foreground_gradient"));
    }
    if (const json* b = optional(v, path, "logo_data")) o.logo_data = bytes(*b);
    if (const json* r = optional(v, path, "logo_size_ratio")) o.logo_size_ratio = static_cast<float>(number(*r));
    if (const json* t = optional(v, path, "transparency")) {
      o.transparency = static_cast<std::uint8_t>(unsignedInt(*t, 255, "u8"));
    }
    if (const json* c = optional(v, path, "corner_style")) o.corner_style = string(*c);
    if (const json* b = optional(v, path, "logo_vectorized")) o.logo_vectorized = boolean(*b);
    if (const json* s = optional(v, path, "logo_vector_data")) o.logo_vector_data = string(*s);
    return o;
  }

  QRCodeElement qrElement(const json& v, const std::string& path) const {
    expectObject(v, "QRCodeElement");
    QRCodeElement q;
    q.options = qrOptions(require(v, path, "options"), appendPointer(path, "options"));
    q.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return q;
  }

  // Optional lists: absent is empty, null is refused.
  template <class T, class Fn>
  std::vector<T> list(const json& obj, const std::string& path, const char* key, Fn readOne) const {
    std::vector<T> out;
    const json* v = find(obj, path, key);
    if (!v) return out;
    if (!v->is_array()) invalidType(*v, "a sequence");
    const std::string listPath = appendPointer(path, key);
    out.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
      out.push_back(readOne((*v)[i], appendPointer(listPath, std::to_string(i))));
    }
    return out;
  }

  TemplateData templateData(const json& v, const std::string& path) const {
    expectObject(v, "TemplateData");
    TemplateData t;
    t.line_spacing = number(require(v, path, "line_spacing"));
    t.margins = margins(require(v, path, "margins"), appendPointer(path, "margins"));
    if (const json* s = optional(v, path, "line_start_offset")) t.line_start_offset = number(*s);
    if (const json* e = optional(v, path, "line_end_offset")) t.line_end_offset = number(*e);
    t.qr_codes = list<QRCodeElement>(v, path, "qr_codes", [this](const json& x, const std::string& p) { return qrElement(x, p); });
    t.text_elements = list<TextElement>(v, path, "text_elements", [this](const json& x, const std::string& p) { return text(x, p); });
    t.image_elements = list<ImageElement>(v, path, "image_elements", [this](const json& x, const std::string& p) { return image(x, p); });
    if (const json* w = optional(v, path, "watermark")) t.watermark = watermark(*w, appendPointer(path, "watermark"));
    return t;
  }

 private:
  const std::set<std::string>* m_dups;
};

std::string argumentError(std::string_view key, std::string_view command, const std::string& detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + detail;
}

// Runs `readValue` on the argument `key`, turning reader failures into the argument error.
template <class T, class Fn>
Result<T> readArgument(const ArgumentSource& src, std::string_view key, std::string_view command, bool required,
                       Fn readValue) {
  const Reader reader(src.duplicateKeys);
  try {
    if (!src.args.is_object()) invalidType(src.args, "a map of command arguments");
    const std::string k(key);
    const json* v = reader.find(src.args, "", k.c_str());
    if (!v || (!required && v->is_null())) {
      if (required) {
        throw ReadError{"command " + std::string(command) + " missing required key " + k};
      }
      return T{};
    }
    return readValue(reader, *v, appendPointer("", k));
  } catch (const ReadError& e) {
    return fail(argumentError(key, command, e.detail));
  }
}

json rgbJson(const Rgb& c) { return json::array({c.r, c.g, c.b}); }
json positionJson(const Position& p) { return json{{"x", p.x}, {"y", p.y}}; }
json bytesJson(const Bytes& b, BytesForm form) {
  if (!b) return nullptr;
  if (form == BytesForm::Binary) return json::binary(*b);
  json arr = json::array();
  for (auto byte : *b) arr.push_back(byte);
  return arr;
}
const char* directionName(GradientDirection d) {
  switch (d) {
    case GradientDirection::Horizontal: return "horizontal";
    case GradientDirection::Vertical: return "vertical";
    case GradientDirection::Diagonal: return "diagonal";
  }
  return "horizontal";
}

}  // namespace

Result<TemplateData> readTemplateArgument(const ArgumentSource& src, std::string_view key, std::string_view command) {
  return readArgument<TemplateData>(src, key, command, true, [](const Reader& r, const json& v, const std::string& p) {
    return r.templateData(v, p);
  });
}

Result<QRCodeOptions> readQROptionsArgument(const ArgumentSource& src, std::string_view key, std::string_view command) {
  return readArgument<QRCodeOptions>(src, key, command, true, [](const Reader& r, const json& v, const std::string& p) {
    return r.qrOptions(v, p);
  });
}

Result<Bytes> readBytesArgument(const ArgumentSource& src, std::string_view key, std::string_view command) {
  return readArgument<Bytes>(src, key, command, true,
                             [](const Reader&, const json& v, const std::string&) { return Reader::bytes(v); });
}

Result<std::string> readStringArgument(const ArgumentSource& src, std::string_view key, std::string_view command) {
  return readArgument<std::string>(src, key, command, true,
                                   [](const Reader&, const json& v, const std::string&) { return Reader::string(v); });
}

Result<std::optional<std::string>> readOptionalStringArgument(const ArgumentSource& src, std::string_view key,
                                                              std::string_view command) {
  return readArgument<std::optional<std::string>>(
      src, key, command, false,
      [](const Reader&, const json& v, const std::string&) { return std::optional<std::string>(Reader::string(v)); });
}

json toJson(const QRCodeOptions& o, BytesForm form) {
  json j{{"data", o.data},
         {"size", o.size},
         {"foreground_color", rgbJson(o.foreground_color)},
         {"background_color", rgbJson(o.background_color)},
         {"error_correction", o.error_correction},
         {"shape", o.shape}};
  if (o.foreground_gradient) {
    j["foreground_gradient"] = json{{"start_color", rgbJson(o.foreground_gradient->start_color)},
                                    {"end_color", rgbJson(o.foreground_gradient->end_color)},
                                    {"direction", directionName(o.foreground_gradient->direction)}};
  }
  if (o.logo_data) j["logo_data"] = bytesJson(o.logo_data, form);
  if (o.logo_size_ratio) j["logo_size_ratio"] = *o.logo_size_ratio;
  if (o.transparency) j["transparency"] = *o.transparency;
  if (o.corner_style) j["corner_style"] = *o.corner_style;
  if (o.logo_vectorized) j["logo_vectorized"] = *o.logo_vectorized;
  if (o.logo_vector_data) j["logo_vector_data"] = *o.logo_vector_data;
  return j;
}

json toJson(const TemplateData& t, BytesForm form) {
  json j{{"line_spacing", t.line_spacing},
         {"margins", {{"top", t.margins.top}, {"bottom", t.margins.bottom}, {"left", t.margins.left}, {"right", t.margins.right}}}};
  if (t.line_start_offset) j["line_start_offset"] = *t.line_start_offset;
  if (t.line_end_offset) j["line_end_offset"] = *t.line_end_offset;
  json qrs = json::array();
  for (const auto& q : t.qr_codes) qrs.push_back(json{{"options", toJson(q.options, form)}, {"position", positionJson(q.position)}});
  j["qr_codes"] = std::move(qrs);
  json texts = json::array();
  for (const auto& e : t.text_elements) {
    texts.push_back(json{{"text", e.text}, {"font", e.font}, {"font_size", e.font_size}, {"color", rgbJson(e.color)},
                         {"position", positionJson(e.position)}});
  }
  j["text_elements"] = std::move(texts);
  json images = json::array();
  for (const auto& e : t.image_elements) {
    json img{{"image_data", bytesJson(e.image_data, form)}, {"position", positionJson(e.position)}};
    if (e.width) img["width"] = *e.width;
    if (e.height) img["height"] = *e.height;
    images.push_back(std::move(img));
  }
  j["image_elements"] = std::move(images);
  if (t.watermark) {
    const auto& w = *t.watermark;
    j["watermark"] = json{{"text", w.text}, {"font_size", w.font_size}, {"color", rgbJson(w.color)},
                          {"opacity", w.opacity}, {"angle", w.angle}};
  }
  return j;
}

json toWireJson(json value) {
  if (value.is_binary()) {
    json arr = json::array();
    for (auto b : value.get_binary()) arr.push_back(b);
    return arr;
  }
  if (value.is_array() || value.is_object()) {
    for (auto& child : value) child = toWireJson(std::move(child));
  }
  return value;
}

}  // namespace linewright::engine
