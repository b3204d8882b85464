/*
 * Turns one named command argument, already parsed from JSON, into the engine's records
 * (templates, QR options, byte lists, strings), and writes those records back as JSON.
 * readArgument builds a Reader over the parse's set of repeated-key pointers, finds the key and
 * hands its value to one Reader method, which walks down the value carrying the JSON pointer of
 * each step. A wrong type, an out-of-range number, or a missing or repeated key throws ReadError
 * through refuse, so the first problem ends the read; readArgument catches it and prefixes the
 * argument and command. toJson and toWireJson go the other way, writing byte data as binary values
 * or as integer arrays.
 */
#include "src/payload/payload_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "src/core/display_text.h"
#include "src/payload/json_text.h"
#include "src/payload/qr_names.h"

namespace linewright::engine {
namespace {

using json = nlohmann::json;

// Raised inside the reader only; turned into an error string at the argument boundary.
struct ReadError {
  // The message with the field already in front, as refuse builds it; argumentError later adds the
  // argument and command.
  std::string detail;
};

std::string numberText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  // to_chars writes 3.0 as "3", and adding ".0" keeps it visibly a floating point number, as
  // describe labels it. Text that already holds a point or an exponent ("0.5", "1e+20") is left as
  // written, and so are non-finite values.
  if (s.find_first_of(".eE") == std::string::npos && std::isfinite(v)) s += ".0";
  return s;
}

// How a wrong value is described in a message; outside text is shown short and escaped.
std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    // nlohmann keeps a parsed non-negative integer as number_unsigned and a negative one as
    // number_integer, so each is printed through its own type and never wraps.
    case json::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + numberText(v.get<double>()) + "`";
    case json::value_t::string: return "string " + displayQuoted(v.get_ref<const std::string&>(), 60);
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::binary: return "byte array";
    // A discarded value, like any case not named above, is described only as "value".
    case json::value_t::discarded: break;
  }
  return "value";
}

// "/template/qr_codes/0/options/size" -> "qr_codes[0].options.size": the field as a person reads
// it, relative to the argument (whose name the message already gives).
std::string fieldName(std::string_view pointer) {
  if (!pointer.empty() && pointer.front() == '/') pointer.remove_prefix(1);
  const auto first = pointer.find('/');
  // Only the argument itself remains (for example "/template"). The message already names it, so
  // the field is empty and refuse leaves the problem without a prefix.
  if (first == std::string_view::npos) return {};
  pointer.remove_prefix(first + 1);
  std::string out;
  while (!pointer.empty()) {
    const auto slash = pointer.find('/');
    std::string token(pointer.substr(0, slash));
    // Tokens are unescaped ~1 before ~0, so an escaped "~01" comes out as "~1", not "/".
    for (std::size_t at; (at = token.find("~1")) != std::string::npos;) token.replace(at, 2, "/");
    for (std::size_t at; (at = token.find("~0")) != std::string::npos;) token.replace(at, 2, "~");
    // A token of digits alone prints as an index, so "qr_codes/0" gives "qr_codes[0]"; an object
    // key made only of digits prints the same way.
    const bool index = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
    if (index) out += "[" + token + "]";
    else out += (out.empty() ? "" : ".") + displayText(token, 60);
    if (slash == std::string_view::npos) break;
    pointer.remove_prefix(slash + 1);
  }
  return out;
}

// Throws rather than returns, so any reader step can end the whole read; only readArgument catches
// ReadError. A problem on the argument itself (empty field) is thrown without a prefix.
[[noreturn]] void refuse(const std::string& path, const std::string& problem) {
  const std::string field = fieldName(path);
  throw ReadError{field.empty() ? problem : field + ": " + problem};
}

[[noreturn]] void invalidType(const json& v, const std::string& path, std::string_view expected) {
  refuse(path, "invalid type: " + describe(v) + ", expected " + std::string(expected));
}

// A number's accepted range, as a message says it.
struct Range {
  double min, max;
  // Only the lower end can be open; the upper end is always included.
  bool minOpen = false;  // (min, max] instead of [min, max]
};
// FONT_SIZE_PT reads "a number above 0 up to 10000" and OPACITY reads "a number from 0 to 1", with
// the numbers written as displayNumber gives them.
std::string rangeText(const Range& r) {
  return (r.minOpen ? "a number above " + displayNumber(r.min) + " up to " : "a number from " + displayNumber(r.min) + " to ") +
         displayNumber(r.max);
}

// The ranges a page can use. They are wide on purpose: a stored file with an odd but harmless
// value prints as before; what lies beyond them puts nothing on an A4 page and only makes the
// single-precision page arithmetic meaningless (or, for opacity, writes colours outside 0..1).
constexpr Range POSITION_MM{-10000, 10000};
constexpr Range OFFSET_MM{0, 10000};
// Open at 0: a font size must be above zero, while 10000 itself is accepted.
constexpr Range FONT_SIZE_PT{0, 10000, true};
constexpr Range OPACITY{0, 1};
// A picture side may be 0; only negative or larger values are refused.
constexpr Range PICTURE_SIDE_MM{0, 100000};
// Line weights use the bounds that page_format declares, 0.25 to 2 pt.
constexpr Range LINE_WEIGHT_PT{MIN_LINE_WEIGHT_PT, MAX_LINE_WEIGHT_PT};

// The expected part of the message for colour parts, bytes and transparency (U8), and for QR sizes
// (U32).
constexpr const char* U8 = "a whole number from 0 to 255";
constexpr const char* U32 = "a whole number from 0 to 4294967295";

// Each method takes a value and its JSON pointer and either returns the record or throws through
// refuse. The static methods check one value's type. The non-static ones look keys up through
// find, so they need the repeated-key set. Keys that no method looks up are ignored, whether
// repeated or not.
class Reader {
 public:
  explicit Reader(const std::set<std::string>* dups) : m_dups(dups) {}

  // Looks a defined key up in an object; refuses it when the text repeated it.
  const json* find(const json& obj, const std::string& path, const char* key) const {
    const auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    // The set holds pointers recorded while parsing, so the check compares the pointer this key
    // would have: "/template" plus "margins" gives "/template/margins". A null set skips the
    // check, and the single value the parsed object holds is read.
    if (m_dups && m_dups->count(appendPointer(path, key))) refuse(path, std::string("duplicate field `") + key + "`");
    return &*it;
  }
  const json& require(const json& obj, const std::string& path, const char* key) const {
    const json* v = find(obj, path, key);
    // Reported at the containing object: a missing "x" under "/template/qr_codes/0/position" reads
    // "qr_codes[0].position: missing field `x`".
    if (!v) refuse(path, std::string("missing field `") + key + "`");
    return *v;
  }
  // Optional keys where null also means none.
  const json* optional(const json& obj, const std::string& path, const char* key) const {
    const json* v = find(obj, path, key);
    // A present null counts as absent, so callers keep their default.
    return (v && !v->is_null()) ? v : nullptr;
  }

  static void expectObject(const json& v, const std::string& path, std::string_view what) {
    // The expected text reads "struct Position", "struct Margins" and so on.
    if (!v.is_object()) invalidType(v, path, std::string("struct ") + std::string(what));
  }

  static double number(const json& v, const std::string& path) {
    if (!v.is_number()) invalidType(v, path, "a number");
    // Integers and floats both come back as doubles, so a very large integer is rounded.
    const double n = v.get<double>();
    // Non-finite values are refused here, before any range is checked.
    if (!std::isfinite(n)) refuse(path, "invalid value: " + describe(v) + ", expected a finite number");
    return n;
  }
  static double number(const json& v, const std::string& path, const Range& range) {
    const double n = number(v, path);
    // NaN cannot reach this test because number has already refused it. With FONT_SIZE_PT a size
    // of 0 passes both bounds but meets minOpen && n == min, so it is refused.
    if (n < range.min || n > range.max || (range.minOpen && n == range.min))
      refuse(path, "invalid value: " + describe(v) + ", expected " + rangeText(range));
    return n;
  }
  static std::uint64_t unsignedInt(const json& v, const std::string& path, std::uint64_t max, std::string_view what) {
    // A negative integer is number_integer and is refused with its value in the second branch. A
    // float such as 3.0 is neither, so it reaches invalidType and is refused as "floating point
    // `3.0`". invalidType never returns, so no return follows it.
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      if (n > max) refuse(path, "invalid value: integer `" + std::to_string(n) + "`, expected " + std::string(what));
      return n;
    }
    if (v.is_number_integer()) {
      refuse(path, "invalid value: integer `" + std::to_string(v.get<std::int64_t>()) + "`, expected " + std::string(what));
    }
    invalidType(v, path, what);
  }
  static std::string string(const json& v, const std::string& path) {
    if (!v.is_string()) invalidType(v, path, "a string");
    return v.get<std::string>();
  }
  static bool boolean(const json& v, const std::string& path) {
    if (!v.is_boolean()) invalidType(v, path, "a boolean");
    return v.get<bool>();
  }
  static Rgb rgb(const json& v, const std::string& path) {
    if (!v.is_array()) invalidType(v, path, "an array of 3 integers 0-255");
    if (v.size() != 3) refuse(path, "invalid length " + std::to_string(v.size()) + ", expected an array of 3 integers 0-255");
    // Each part gets its own pointer, so a bad green part is reported as "color[1]".
    return Rgb{static_cast<std::uint8_t>(unsignedInt(v[0], appendPointer(path, "0"), 255, U8)),
               static_cast<std::uint8_t>(unsignedInt(v[1], appendPointer(path, "1"), 255, U8)),
               static_cast<std::uint8_t>(unsignedInt(v[2], appendPointer(path, "2"), 255, U8))};
  }
  static Bytes bytes(const json& v, const std::string& path) {
    // Byte lists that the bounded parser kept as binary are taken whole. Arrays come from keys it
    // does not keep as binary, or from lists that held something other than 0..255, and they are
    // checked item by item.
    if (v.is_binary()) return makeBytes(v.get_binary());
    if (!v.is_array()) invalidType(v, path, "a sequence of bytes");
    std::vector<std::uint8_t> out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      const json& b = v[i];
      // The path is only built for the byte that is refused.
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) unsignedInt(b, appendPointer(path, std::to_string(i)), 255, U8);
      out.push_back(static_cast<std::uint8_t>(b.get<std::uint64_t>()));
    }
    return makeBytes(std::move(out));
  }

  Position position(const json& v, const std::string& path) const {
    expectObject(v, path, "Position");
    // Both coordinates share the ±10000 mm range; a braced list evaluates in order, so a bad x is
    // reported before y.
    return Position{number(require(v, path, "x"), appendPointer(path, "x"), POSITION_MM),
                    number(require(v, path, "y"), appendPointer(path, "y"), POSITION_MM)};
  }

  // Margins of a page of size `paper`.
  Margins margins(const json& v, const std::string& path, const PageDimensions& paper) const {
    expectObject(v, path, "Margins");
    Margins m;
    // Each side alone is bounded by the page: top and bottom by its height, left and right by its
    // width.
    m.top = number(require(v, path, "top"), appendPointer(path, "top"), {0, paper.height});
    m.bottom = number(require(v, path, "bottom"), appendPointer(path, "bottom"), {0, paper.height});
    m.left = number(require(v, path, "left"), appendPointer(path, "left"), {0, paper.width});
    m.right = number(require(v, path, "right"), appendPointer(path, "right"), {0, paper.width});
    // Margins that overlap leave no content area: lines would run backwards and every position
    // would lie off the page.
    if (m.left + m.right > paper.width) {
      refuse(path, "left (" + displayNumber(m.left) + " mm) and right (" + displayNumber(m.right) +
                       " mm) together exceed the page width (" + displayNumber(paper.width) + " mm)");
    }
    if (m.top + m.bottom > paper.height) {
      refuse(path, "top (" + displayNumber(m.top) + " mm) and bottom (" + displayNumber(m.bottom) +
                       " mm) together exceed the page height (" + displayNumber(paper.height) + " mm)");
    }
    return m;
  }

  // One of the names `nameOf` gives to `values`: "unknown variant "x", expected one of `a`, `b`".
  template <class T, std::size_t N, class NameOf>
  static T variant(const json& v, const std::string& path, const std::array<T, N>& values, NameOf nameOf) {
    // Names must match exactly, case included.
    if (!v.is_string()) invalidType(v, path, "variant identifier");
    const auto& name = v.get_ref<const std::string&>();
    std::string expected;
    for (const T value : values) {
      if (nameOf(value) == name) return value;
      // The list is only complete when no name matched, which is the only case that reaches
      // refuse. For RULING_KINDS it reads "`lines`, `dots`, `squares`, `handwriting`".
      expected += (expected.empty() ? "`" : ", `") + std::string(nameOf(value)) + "`";
    }
    refuse(path, "unknown variant " + displayQuoted(name, 60) + ", expected one of " + expected);
  }

  static RulingColor rulingColor(const json& v, const std::string& path) {
    const Rgb c = rgb(v, path);
    return RulingColor{c.r, c.g, c.b};
  }

  // Every member optional, each absent one its default; `paper` bounds the margin rule's distance.
  Ruling ruling(const json& v, const std::string& path, const PageDimensions& paper) const {
    expectObject(v, path, "Ruling");
    const auto at = [&path](const char* key) { return appendPointer(path, key); };
    Ruling r;
    if (const json* k = optional(v, path, "kind")) r.kind = variant(*k, at("kind"), RULING_KINDS, rulingKindName);
    if (const json* c = optional(v, path, "color")) r.color = rulingColor(*c, at("color"));
    if (const json* w = optional(v, path, "weight")) r.weight = number(*w, at("weight"), LINE_WEIGHT_PT);
    if (const json* s = optional(v, path, "style")) r.style = variant(*s, at("style"), LINE_STYLES, lineStyleName);
    if (const json* m = optional(v, path, "margin_rule")) {
      const std::string rulePath = at("margin_rule");
      // When present, margin_rule must be an object, and each of its members is optional too.
      expectObject(*m, rulePath, "MarginRule");
      const auto in = [&rulePath](const char* key) { return appendPointer(rulePath, key); };
      if (const json* e = optional(*m, rulePath, "enabled")) r.marginRule.enabled = boolean(*e, in("enabled"));
      if (const json* d = optional(*m, rulePath, "distance"))
        r.marginRule.distance = number(*d, in("distance"), {0, paper.width});
      if (const json* c = optional(*m, rulePath, "color")) r.marginRule.color = rulingColor(*c, in("color"));
    }
    return r;
  }

  TextElement text(const json& v, const std::string& path) const {
    expectObject(v, path, "TextElement");
    TextElement t;
    // All five members are required, and they are read in this order, so the first bad one is the
    // one reported.
    t.text = string(require(v, path, "text"), appendPointer(path, "text"));
    t.font = string(require(v, path, "font"), appendPointer(path, "font"));
    t.font_size = number(require(v, path, "font_size"), appendPointer(path, "font_size"), FONT_SIZE_PT);
    t.color = rgb(require(v, path, "color"), appendPointer(path, "color"));
    t.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return t;
  }

  ImageElement image(const json& v, const std::string& path) const {
    expectObject(v, path, "ImageElement");
    ImageElement e;
    e.image_data = bytes(require(v, path, "image_data"), appendPointer(path, "image_data"));
    // Width and height are optional; when absent they stay unset rather than 0.
    if (const json* w = optional(v, path, "width")) e.width = number(*w, appendPointer(path, "width"), PICTURE_SIDE_MM);
    if (const json* h = optional(v, path, "height")) e.height = number(*h, appendPointer(path, "height"), PICTURE_SIDE_MM);
    e.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return e;
  }

  Watermark watermark(const json& v, const std::string& path) const {
    expectObject(v, path, "Watermark");
    Watermark w;
    w.text = string(require(v, path, "text"), appendPointer(path, "text"));
    w.font_size = number(require(v, path, "font_size"), appendPointer(path, "font_size"), FONT_SIZE_PT);
    w.color = rgb(require(v, path, "color"), appendPointer(path, "color"));
    // Opacity is held to 0..1, so the colours written from it stay in that range.
    w.opacity = number(require(v, path, "opacity"), appendPointer(path, "opacity"), OPACITY);
    w.angle = number(require(v, path, "angle"), appendPointer(path, "angle"));  // any turn
    return w;
  }

  GradientOptions gradient(const json& v, const std::string& path) const {
    expectObject(v, path, "GradientOptions");
    GradientOptions g;
    g.start_color = rgb(require(v, path, "start_color"), appendPointer(path, "start_color"));
    g.end_color = rgb(require(v, path, "end_color"), appendPointer(path, "end_color"));
    const std::string where = appendPointer(path, "direction");
    const json& d = require(v, path, "direction");
    // The same message shape as variant, with the three direction names written out because the
    // directions are looked up through gradientDirectionFromName.
    if (!d.is_string()) invalidType(d, where, "variant identifier");
    const auto& name = d.get_ref<const std::string&>();
    if (const auto direction = gradientDirectionFromName(name)) g.direction = *direction;
    else refuse(where, "unknown variant " + displayQuoted(name, 60) + ", expected one of `horizontal`, `vertical`, `diagonal`");
    return g;
  }

  QRCodeOptions qrOptions(const json& v, const std::string& path) const {
    expectObject(v, path, "QRCodeOptions");
    const auto at = [&path](const char* key) { return appendPointer(path, key); };
    QRCodeOptions o;
    o.data = string(require(v, path, "data"), at("data"));
    // The bound of 0xFFFFFFFF makes the narrowing cast exact; no smaller QR size limit is applied
    // here.
    o.size = static_cast<std::uint32_t>(unsignedInt(require(v, path, "size"), at("size"), 0xFFFFFFFFu, U32));
    o.foreground_color = rgb(require(v, path, "foreground_color"), at("foreground_color"));
    o.background_color = rgb(require(v, path, "background_color"), at("background_color"));
    o.error_correction = string(require(v, path, "error_correction"), at("error_correction"));
    o.shape = string(require(v, path, "shape"), at("shape"));
    // A null gradient counts as none, like every optional member here.
    if (const json* g = optional(v, path, "foreground_gradient")) o.foreground_gradient = gradient(*g, at("foreground_gradient"));
    if (const json* b = optional(v, path, "logo_data")) o.logo_data = bytes(*b, at("logo_data"));
    if (const json* r = optional(v, path, "logo_size_ratio")) {
      // Any finite ratio is read: the renderer bounds it, and a vector logo's ratio of 0 has its own message.
      o.logo_size_ratio = static_cast<float>(number(*r, at("logo_size_ratio")));
    }
    if (const json* t = optional(v, path, "transparency")) {
      // Percent; values above 100 are read and count as 100.
      o.transparency = static_cast<std::uint8_t>(unsignedInt(*t, at("transparency"), 255, U8));
    }
    if (const json* c = optional(v, path, "corner_style")) o.corner_style = string(*c, at("corner_style"));
    if (const json* b = optional(v, path, "logo_vectorized")) o.logo_vectorized = boolean(*b, at("logo_vectorized"));
    if (const json* s = optional(v, path, "logo_vector_data")) o.logo_vector_data = string(*s, at("logo_vector_data"));
    return o;
  }

  QRCodeElement qrElement(const json& v, const std::string& path) const {
    expectObject(v, path, "QRCodeElement");
    QRCodeElement q;
    q.options = qrOptions(require(v, path, "options"), appendPointer(path, "options"));
    q.position = position(require(v, path, "position"), appendPointer(path, "position"));
    return q;
  }

  // Optional lists: absent is empty, null is refused.
  template <class T, class Fn>
  std::vector<T> list(const json& obj, const std::string& path, const char* key, Fn readOne) const {
    std::vector<T> out;
    // find is used rather than optional: an absent list is empty, but a null one reaches the type
    // check and is refused as not a sequence.
    const json* v = find(obj, path, key);
    if (!v) return out;
    const std::string listPath = appendPointer(path, key);
    if (!v->is_array()) invalidType(*v, listPath, "a sequence");
    out.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) {
      // Items are read in order, each under its index, so the first bad item ends the read with a
      // field such as "image_elements[2].position".
      out.push_back(readOne((*v)[i], appendPointer(listPath, std::to_string(i))));
    }
    return out;
  }

  TemplateData templateData(const json& v, const std::string& path) const {
    expectObject(v, path, "TemplateData");
    TemplateData t;
    // The page size first: the margins and the margin rule are measured against it.
    if (const json* p = optional(v, path, "page_size"))
      t.page_size = variant(*p, appendPointer(path, "page_size"), PAGE_SIZES, pageSizeName);
    const PageDimensions paper = pageDimensions(t.page_size);
    // line_spacing gets no range, only the finiteness check that number makes.
    t.line_spacing = number(require(v, path, "line_spacing"), appendPointer(path, "line_spacing"));
    t.margins = margins(require(v, path, "margins"), appendPointer(path, "margins"), paper);
    // An absent or null ruling keeps the default one, which toJson leaves out again.
    if (const json* r = optional(v, path, "ruling")) t.ruling = ruling(*r, appendPointer(path, "ruling"), paper);
    if (const json* s = optional(v, path, "line_start_offset")) {
      t.line_start_offset = number(*s, appendPointer(path, "line_start_offset"), OFFSET_MM);
    }
    if (const json* e = optional(v, path, "line_end_offset")) {
      t.line_end_offset = number(*e, appendPointer(path, "line_end_offset"), OFFSET_MM);
    }
    // Each item reader is wrapped in a lambda for list; the lists are read in this order: QR
    // codes, then text, then images.
    t.qr_codes = list<QRCodeElement>(v, path, "qr_codes", [this](const json& x, const std::string& p) { return qrElement(x, p); });
    t.text_elements = list<TextElement>(v, path, "text_elements", [this](const json& x, const std::string& p) { return text(x, p); });
    t.image_elements = list<ImageElement>(v, path, "image_elements", [this](const json& x, const std::string& p) { return image(x, p); });
    if (const json* w = optional(v, path, "watermark")) t.watermark = watermark(*w, appendPointer(path, "watermark"));
    return t;
  }

 private:
  // Not owned: it points into the ArgumentSource, which outlives the Reader built in readArgument.
  // A null pointer turns the repeated-key check off.
  const std::set<std::string>* m_dups;
};

// Gives "invalid args `{key}` for command `{command}`: {detail}", where detail already holds the
// field.
std::string argumentError(std::string_view key, std::string_view command, const std::string& detail) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + detail;
}

// Runs `readValue` on the argument `key`, turning reader failures into the argument error.
template <class T, class Fn>
Result<T> readArgument(const ArgumentSource& src, std::string_view key, std::string_view command, bool required,
                       Fn readValue) {
  // The root path is empty, so the argument's own pointer is "/" plus its key. This matches the
  // pointers in the repeated-key set, and fieldName gives no field for it.
  const Reader reader(src.duplicateKeys);
  try {
    // Arguments that are not an object are refused with no field, before any key is looked up.
    if (!src.args.is_object()) invalidType(src.args, "", "a map of command arguments");
    const std::string k(key);
    const json* v = reader.find(src.args, "", k.c_str());
    // An optional argument that is absent or null yields T{}, which is an empty optional for
    // readOptionalStringArgument. A required null is not caught here; readValue's type check
    // refuses it.
    if (!v || (!required && v->is_null())) {
      if (required) {
        // A missing argument has its own wording, unlike the "missing field" of nested keys.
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
  // A Bytes that tests false is written as null.
  if (!b) return nullptr;
  // Binary form keeps one binary value; otherwise each byte becomes an integer in an array.
  if (form == BytesForm::Binary) return json::binary(*b);
  json arr = json::array();
  for (auto byte : *b) arr.push_back(byte);
  return arr;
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
                             [](const Reader&, const json& v, const std::string& p) { return Reader::bytes(v, p); });
}

Result<std::string> readStringArgument(const ArgumentSource& src, std::string_view key, std::string_view command) {
  return readArgument<std::string>(src, key, command, true,
                                   [](const Reader&, const json& v, const std::string& p) { return Reader::string(v, p); });
}

Result<std::optional<std::string>> readOptionalStringArgument(const ArgumentSource& src, std::string_view key,
                                                              std::string_view command) {
  return readArgument<std::optional<std::string>>(
      src, key, command, false,
      [](const Reader&, const json& v, const std::string& p) { return std::optional<std::string>(Reader::string(v, p)); });
}

json toJson(const QRCodeOptions& o, BytesForm form) {
  // Required members are always written and each optional one only when set, so unset members stay
  // absent when qrOptions reads the result back.
  json j{{"data", o.data},
         {"size", o.size},
         {"foreground_color", rgbJson(o.foreground_color)},
         {"background_color", rgbJson(o.background_color)},
         {"error_correction", o.error_correction},
         {"shape", o.shape}};
  if (o.foreground_gradient) {
    j["foreground_gradient"] = json{{"start_color", rgbJson(o.foreground_gradient->start_color)},
                                    {"end_color", rgbJson(o.foreground_gradient->end_color)},
                                    {"direction", std::string(gradientDirectionName(o.foreground_gradient->direction))}};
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
  // The page size and ruling only when they are not the defaults, so a plain page's payload is as it always was.
  if (t.page_size != PageSize::A4) j["page_size"] = std::string(pageSizeName(t.page_size));
  if (!t.ruling.isDefault()) {
    // RulingColor is its own type, so it gets its own writer instead of rgbJson.
    const auto color = [](const RulingColor& c) { return json::array({c.r, c.g, c.b}); };
    const MarginRule& m = t.ruling.marginRule;
    // A ruling that differs from the default in any member is written with all its members,
    // default ones included.
    j["ruling"] = json{{"kind", std::string(rulingKindName(t.ruling.kind))},
                       {"color", color(t.ruling.color)},
                       {"weight", t.ruling.weight},
                       {"style", std::string(lineStyleName(t.ruling.style))},
                       {"margin_rule", {{"enabled", m.enabled}, {"distance", m.distance}, {"color", color(m.color)}}}};
  }
  if (t.line_start_offset) j["line_start_offset"] = *t.line_start_offset;
  if (t.line_end_offset) j["line_end_offset"] = *t.line_end_offset;
  // The three lists are always written, an empty one as [].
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
    // Unset width and height are left out rather than written as null.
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

// Replaces every binary value, however deep, with an array of its bytes as integers, and leaves
// everything else as it was: binary {1, 2} becomes [1, 2]. For objects the loop visits the values,
// so the keys are kept.
json toWireJson(json value) {
  if (value.is_binary()) {
    json arr = json::array();
    for (auto b : value.get_binary()) arr.push_back(b);
    return arr;
  }
  if (value.is_array() || value.is_object()) {
    // The value was taken by copy, so each child can be moved out and replaced in place.
    for (auto& child : value) child = toWireJson(std::move(child));
  }
  return value;
}

}  // namespace linewright::engine
