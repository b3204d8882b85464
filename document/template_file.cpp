/*
 * Turns a TemplateDocument into a preset JSON object and back. Writing goes through templateJson,
 * then presetJson, which adds the version and creation time. serializeTemplate returns that
 * object, while writeTemplateText streams it and encodes image bytes straight into the output.
 * Reading goes decodeTemplateText, then readJsonText (size bounds, image strings kept aside), then
 * templatePresetProblem, then deserializeTemplate, whose readers take the structure check as
 * passed. Members equal to their defaults are left out when writing, so a file that is read and
 * saved again keeps its form.
 */
#include "document/template_file.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <span>
#include <vector>

#include "document/base64.h"
#include "document/json_text_io.h"
#include "document/number_text.h"
#include "document/qr_options.h"
#include "document/template_guards.h"
#include "document/template_text_check.h"
#include "src/core/display_text.h"
#include "src/core/logo_limits.h"
#include "src/log/log.h"

namespace linewright::document {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The reader is given this key so that image strings go into KeptStrings, later fetched through
// kept.resolve(). Writing uses the same key.
constexpr const char* IMAGE_DATA_KEY = "image_data_base64";
constexpr const char* LOG_TARGET = "linewright::document::template_file";

// Integral values are written without a fraction (10, not 10.0).
ojson number(double v) {
  // JSON has no NaN or infinity, so such a value is written as null.
  if (!std::isfinite(v)) return nullptr;
  // Below 2^53 every whole double is exact and fits in int64, so 10.0 is written as 10. Values
  // such as 0.5 or 1e20 keep the double form.
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return static_cast<std::int64_t>(v);
  return v;
}
ojson colorJson(const Color& c) { return ojson::array({number(c[0]), number(c[1]), number(c[2])}); }
ojson positionJson(const Position& p) {
  ojson o = ojson::object();
  o["x"] = number(p.x);
  o["y"] = number(p.y);
  return o;
}
// An absent value is written as null, so an image's width and height members are always present.
ojson optionalNumber(const std::optional<double>& v) { return v ? number(*v) : ojson(nullptr); }

ojson qrOptionsJson(const QRCodeOptions& o) {
  ojson j = ojson::object();
  j["data"] = o.data;
  j["size"] = number(o.size);
  j["foreground_color"] = colorJson(o.foreground_color);
  j["background_color"] = colorJson(o.background_color);
  j["error_correction"] = std::string(engine::qrLevelName(o.error_correction));
  j["shape"] = std::string(engine::moduleShapeName(o.shape));
  if (o.foreground_gradient) {
    ojson g = ojson::object();
    g["start_color"] = colorJson(o.foreground_gradient->start_color);
    g["end_color"] = colorJson(o.foreground_gradient->end_color);
    g["direction"] = std::string(engine::gradientDirectionName(o.foreground_gradient->direction));
    j["foreground_gradient"] = std::move(g);
  }
  // A non-null empty buffer writes [], which keeps a present but empty list apart from an absent
  // one.
  if (o.logo_data) {
    ojson bytes = ojson::array();
    bytes.get_ref<ojson::array_t&>().reserve(o.logo_data->size());
    // Each byte becomes one JSON number, the form readByteList reads back.
    for (const auto b : *o.logo_data) bytes.push_back(b);
    j["logo_data"] = std::move(bytes);
  }
  if (o.logo_size_ratio) j["logo_size_ratio"] = number(*o.logo_size_ratio);
  if (o.logo_vectorized) j["logo_vectorized"] = *o.logo_vectorized;
  if (o.logo_vector_data) j["logo_vector_data"] = *o.logo_vector_data;
  // What reading a file fills in (normalisedOptions) is not written: a file read and saved again is
  // the file it was.
  if (o.transparency && *o.transparency != defaultTransparency(o.background_color)) {
    j["transparency"] = number(*o.transparency);
  }
  if (o.corner_style && *o.corner_style != DEFAULT_QR_CORNER_STYLE) {
    j["corner_style"] = std::string(engine::cornerStyleName(*o.corner_style));
  }
  return j;
}

// Ruling colours are whole bytes, so they are written as integers without number().
ojson rulingColorJson(const engine::RulingColor& c) { return ojson::array({c.r, c.g, c.b}); }

// Kind, colour, weight and style always; the margin rule when it is not the default one.
ojson rulingJson(const Ruling& r) {
  ojson j = ojson::object();
  j["kind"] = std::string(engine::rulingKindName(r.kind));
  j["color"] = rulingColorJson(r.color);
  j["weight"] = number(r.weight);
  j["style"] = std::string(engine::lineStyleName(r.style));
  // Compared with a default-built MarginRule. Any changed field causes all three fields to be
  // written.
  if (r.marginRule != MarginRule{}) {
    ojson rule = ojson::object();
    rule["enabled"] = r.marginRule.enabled;
    rule["distance"] = number(r.marginRule.distance);
    rule["color"] = rulingColorJson(r.marginRule.color);
    j["marginRule"] = std::move(rule);
  }
  return j;
}

// `imageStandIn`, when given, is written in place of each image's base64 followed by the
// image's index in the document, so that a streaming writer can encode the bytes itself.
ojson templateJson(const TemplateDocument& d, const std::string* imageStandIn = nullptr) {
  ojson t = ojson::object();
  t["lineSpacing"] = number(d.settings.lineSpacing);
  ojson margins = ojson::object();
  margins["top"] = number(d.settings.margins.top);
  margins["bottom"] = number(d.settings.margins.bottom);
  margins["left"] = number(d.settings.margins.left);
  margins["right"] = number(d.settings.margins.right);
  t["margins"] = std::move(margins);
  if (d.settings.lineStartOffset) t["lineStartOffset"] = number(*d.settings.lineStartOffset);
  if (d.settings.lineEndOffset) t["lineEndOffset"] = number(*d.settings.lineEndOffset);
  // A page as pages have always been (A4, black 0.5 pt solid lines) writes neither member, so its
  // file is the file earlier versions wrote.
  if (d.settings.pageSize != PageSize::A4) t["pageSize"] = std::string(engine::pageSizeName(d.settings.pageSize));
  if (!d.settings.ruling.isDefault()) t["ruling"] = rulingJson(d.settings.ruling);

  // An empty list writes no member at all; the reader treats an absent list as empty.
  if (!d.qrCodeElements.empty()) {
    ojson list = ojson::array();
    for (const auto& q : d.qrCodeElements) {
      ojson e = ojson::object();
      // Only QR elements carry a type and an id. Text and image elements are written without an id
      // and get a generated one when read.
      e["type"] = "qr";
      e["id"] = q.id;
      e["options"] = qrOptionsJson(q.options);
      e["position"] = positionJson(q.position);
      list.push_back(std::move(e));
    }
    t["qrCodeElements"] = std::move(list);
  }
  if (!d.textElements.empty()) {
    ojson list = ojson::array();
    for (const auto& x : d.textElements) {
      ojson e = ojson::object();
      e["text"] = x.text;
      e["font"] = x.font;
      e["font_size"] = number(x.font_size);
      e["color"] = colorJson(x.color);
      e["position"] = positionJson(x.position);
      list.push_back(std::move(e));
    }
    t["textElements"] = std::move(list);
  }
  ojson images = ojson::array();
  for (std::size_t i = 0; i < d.imageElements.size(); ++i) {
    const ImageElement& img = d.imageElements[i];
    // Images without data are not written, yet `i` stays the index in the document's list, which
    // writeTemplateText uses to find the bytes. With images [empty, A], the single entry written
    // carries index 1.
    if (!img.hasImage()) continue;
    ojson e = ojson::object();
    e[IMAGE_DATA_KEY] = imageStandIn ? *imageStandIn + std::to_string(i) : arrayToBase64(*img.image_data);
    e["width"] = optionalNumber(img.width);
    e["height"] = optionalNumber(img.height);
    e["position"] = positionJson(img.position);
    images.push_back(std::move(e));
  }
  if (!images.empty()) t["imageElements"] = std::move(images);
  if (d.watermark) {
    const Watermark& w = *d.watermark;
    ojson e = ojson::object();
    e["text"] = w.text;
    e["font_size"] = number(w.font_size);
    e["color"] = colorJson(w.color);
    e["opacity"] = number(w.opacity);
    e["angle"] = number(w.angle);
    t["watermark"] = std::move(e);
  }
  return t;
}

// ---- decoding ----

const json* member(const json& v, const char* key) {
  const auto it = v.find(key);
  return it == v.end() || it->is_null() ? nullptr : &*it;
}

// Takes three elements without checking, relying on the structure check.
Color readColor(const json& v) { return Color{v[0].get<double>(), v[1].get<double>(), v[2].get<double>()}; }
Position readPosition(const json& v) { return Position{v["x"].get<double>(), v["y"].get<double>()}; }

// A missing, non-string or empty id yields the generated one. The caller creates that id whether
// or not it is used.
std::string ownIdOr(const json& element, std::string generated) {
  const json* id = member(element, "id");
  if (id && id->is_string() && !id->get_ref<const std::string&>().empty()) return id->get<std::string>();
  return generated;
}

// Option fields the structure check does not examine are kept when they have a usable type;
// anything else cannot be carried by the document and is left out with a warning.
void dropped(const char* field) {
  log::warn(LOG_TARGET, "ignoring a QR code option of the wrong type", {log::field("field", field)});
}

// Accepts either a binary value or an array of whole numbers 0..255. [1, 2.0, 255] reads as three
// bytes, while a single entry such as 2.5, 256 or -1 rejects the whole list with null.
Bytes readByteList(const json& v) {
  if (v.is_binary()) return engine::makeBytes(std::vector<std::uint8_t>(v.get_binary()));
  if (!v.is_array()) return nullptr;
  std::vector<std::uint8_t> out;
  out.reserve(v.size());
  for (const auto& b : v) {
    if (!b.is_number_unsigned() && !b.is_number_integer()) {
      if (!b.is_number_float() || b.get<double>() != std::floor(b.get<double>())) return nullptr;
    }
    const double n = b.get<double>();
    if (n < 0 || n > 255) return nullptr;
    out.push_back(static_cast<std::uint8_t>(n));
  }
  return engine::makeBytes(std::move(out));
}

// The structure check has passed: level, shape and gradient direction hold known names.
QRCodeElement readQRElement(const json& v, std::string id) {
  QRCodeElement e;
  e.id = ownIdOr(v, std::move(id));
  const json& o = v["options"];
  QRCodeOptions& q = e.options;
  q.data = o["data"].get<std::string>();
  q.size = o["size"].get<double>();
  q.foreground_color = readColor(o["foreground_color"]);
  q.background_color = readColor(o["background_color"]);
  q.error_correction = engine::qrLevelFromName(o["error_correction"].get_ref<const std::string&>()).value();
  q.shape = engine::moduleShapeFromName(o["shape"].get_ref<const std::string&>()).value();
  if (const json* g = member(o, "foreground_gradient")) {
    q.foreground_gradient =
        GradientOptions{readColor((*g)["start_color"]), readColor((*g)["end_color"]),
                        engine::gradientDirectionFromName((*g)["direction"].get_ref<const std::string&>()).value()};
  }
  if (const json* b = member(o, "logo_data")) {
    q.logo_data = readByteList(*b);
    // An unreadable list is dropped with a warning, leaving logo_data null instead of failing the
    // read.
    if (!q.logo_data) dropped("logo_data");
  }
  // A present value of the wrong type is logged and left unset; a null value is simply absent.
  const auto readNumber = [&o](const char* key, std::optional<double>& into) {
    if (const json* n = member(o, key)) {
      if (n->is_number()) into = n->get<double>();
      else dropped(key);
    }
  };
  const auto readString = [&o](const char* key, std::optional<std::string>& into) {
    if (const json* s = member(o, key)) {
      if (s->is_string()) into = s->get<std::string>();
      else dropped(key);
    }
  };
  readNumber("logo_size_ratio", q.logo_size_ratio);
  readNumber("transparency", q.transparency);
  readString("logo_vector_data", q.logo_vector_data);
  std::optional<std::string> corner;
  readString("corner_style", corner);
  // Read as the renderer reads it: letter case forgiven, an unknown style square.
  if (corner) q.corner_style = engine::parseCornerStyle(std::string_view(*corner));
  if (const json* b = member(o, "logo_vectorized")) {
    if (b->is_boolean()) q.logo_vectorized = b->get<bool>();
    else dropped("logo_vectorized");
  }
  e.position = readPosition(v["position"]);
  // normalisedOptions fills in what a file may leave out, such as transparency and corner style.
  // qrOptionsJson omits those values again when they match their defaults.
  e.options = normalisedOptions(std::move(e.options));
  return e;
}

// The structure check has passed: names are known, numbers in range, colours whole numbers.
engine::RulingColor readRulingColor(const json& v) {
  return {static_cast<std::uint8_t>(v[0].get<double>()), static_cast<std::uint8_t>(v[1].get<double>()),
          static_cast<std::uint8_t>(v[2].get<double>())};
}
Ruling readRuling(const json& v) {
  Ruling r;
  // Each member is optional; one that is absent or null keeps the Ruling default.
  if (const json* k = member(v, "kind")) r.kind = engine::rulingKindFromName(k->get_ref<const std::string&>()).value();
  if (const json* c = member(v, "color")) r.color = readRulingColor(*c);
  if (const json* w = member(v, "weight")) r.weight = w->get<double>();
  if (const json* s = member(v, "style")) r.style = engine::lineStyleFromName(s->get_ref<const std::string&>()).value();
  if (const json* m = member(v, "marginRule")) {
    if (const json* e = member(*m, "enabled")) r.marginRule.enabled = e->get<bool>();
    if (const json* d = member(*m, "distance")) r.marginRule.distance = d->get<double>();
    if (const json* c = member(*m, "color")) r.marginRule.color = readRulingColor(*c);
  }
  return r;
}

// An offset of the wrong type does not fail the read. It is logged and counts as absent, which the
// settings treat as 0.
std::optional<double> readOffset(const json& t, const char* key) {
  const json* v = member(t, key);
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  log::warn(LOG_TARGET, "ignoring a line offset that is not a number", {log::field("field", key)});
  return std::nullopt;
}

}  // namespace

// UTC with milliseconds, in the form YYYY-MM-DDThh:mm:ss.mmmZ. Seconds and milliseconds come from
// one reading of the clock, so they always agree.
std::string isoTimestampNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  // gmtime_r is the reentrant POSIX form, so concurrent calls do not share a static result.
  gmtime_r(&seconds, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

namespace {

ojson presetJson(const TemplateDocument& document, const std::string& created, const std::string* imageStandIn) {
  ojson preset = ojson::object();
  preset["version"] = PRESET_VERSION;
  preset["template"] = templateJson(document, imageStandIn);
  ojson metadata = ojson::object();
  // An empty `created` stamps the current time. A given value is kept, so saving a read file again
  // can keep its creation time.
  metadata["created"] = created.empty() ? isoTimestampNow() : created;
  preset["metadata"] = std::move(metadata);
  return preset;
}

}  // namespace

ojson serializeTemplate(const TemplateDocument& document, const std::string& created) {
  return presetJson(document, created, nullptr);
}

void writeTemplateText(const TemplateDocument& document, const std::function<void(std::string_view)>& sink,
                       const std::string& created) {
  // A stand-in no text of the user's can be: a control character and a random part.
  const std::string standIn = "\x01lw-image-" + randomBase36(16) + "-";
  const ojson preset = presetJson(document, created, &standIn);
  std::string chunk;
  // Called for each string value. Returning false lets writeJsonText write the string itself;
  // returning true means the callback has written it, quotes included.
  writeJsonText(preset, sink, [&](const std::string& value, const std::function<void(std::string_view)>& out) {
    // Only strings that start with the marker and have something after it are taken. The rest is
    // the decimal index templateJson appended.
    if (value.size() <= standIn.size() || value.compare(0, standIn.size(), standIn) != 0) return false;
    const std::size_t index = std::stoul(value.substr(standIn.size()));
    // The index is the image's place in imageElements, and templateJson wrote that entry only
    // because its data was non-empty.
    const std::vector<std::uint8_t>& bytes = *document.imageElements.at(index).image_data;
    // 48 KiB of bytes make 64 KiB of text: written as they are encoded, never held whole.
    constexpr std::size_t PIECE = 48 * 1024;
    out("\"");
    for (std::size_t at = 0; at < bytes.size(); at += PIECE) {
      // `chunk` is cleared but not released, so its storage is reused across pieces and images.
      chunk.clear();
      appendBase64(std::span(bytes).subspan(at, std::min(PIECE, bytes.size() - at)), chunk);
      out(chunk);
    }
    out("\"");
    return true;
  });
}

std::string templateFileText(const ojson& preset) { return writeJsonText(preset); }

// Returns its input unchanged; no older form is converted before reading.
const json& migrateTemplatePreset(const json& preset) { return preset; }

Result<TemplateDocument> deserializeTemplate(const json& input) {
  // An empty KeptStrings, shared by all calls, for JSON that did not come through
  // decodeTemplateText.
  static const KeptStrings none;
  return deserializeTemplate(input, none);
}

Result<TemplateDocument> deserializeTemplate(const json& input, const KeptStrings& kept) {
  // The structure check runs first, so every get<> and .value() below can rely on types and names.
  // Only after that is the version compared, for an exact match.
  if (!isTemplatePreset(input)) return fail("Invalid preset: preset structure validation failed");
  const json& preset = migrateTemplatePreset(input);
  const std::string& version = preset["version"].get_ref<const std::string&>();
  if (version != PRESET_VERSION) {
    return fail("Unsupported preset version: " + engine::displayText(version, 60) + ". Expected: " + PRESET_VERSION);
  }
  const json& t = preset["template"];
  const double lineSpacing = t["lineSpacing"].get<double>();
  // Range checks run before anything is built. lineSpacing must lie in 0..100, so 0 and 100 pass
  // and 100.5 fails. Margins are checked top, bottom, left, right, and the first negative one is
  // reported.
  if (lineSpacing < 0 || lineSpacing > 100) {
    return fail("Invalid preset: lineSpacing must be between 0 and 100 (inclusive), got " + numberText(lineSpacing));
  }
  const json& m = t["margins"];
  for (const char* side : {"top", "bottom", "left", "right"}) {
    const double value = m[side].get<double>();
    if (value < 0) {
      return fail(std::string("Invalid preset: margins.") + side + " must be non-negative, got " + numberText(value));
    }
  }

  TemplateDocument d;
  d.settings.lineSpacing = lineSpacing;
  d.settings.margins = Margins{m["top"].get<double>(), m["bottom"].get<double>(), m["left"].get<double>(),
                               m["right"].get<double>()};
  d.settings.lineStartOffset = readOffset(t, "lineStartOffset");
  d.settings.lineEndOffset = readOffset(t, "lineEndOffset");
  // pageSize and ruling are read only when present and not null. A file without them gets A4 and
  // the default ruling.
  if (const json* size = member(t, "pageSize")) d.settings.pageSize = engine::pageSizeFromName(size->get_ref<const std::string&>()).value();
  if (const json* ruling = member(t, "ruling")) d.settings.ruling = readRuling(*ruling);

  // When a single "qrCode" object is present, it is read and any "qrCodeElements" list is ignored.
  // It gets an id of the form "qr-{ms}-{random}" unless it has its own.
  const json* single = member(t, "qrCode");
  if (single && single->is_object()) {
    d.qrCodeElements.push_back(readQRElement(*single, generatePrefixedId("qr")));
  } else if (const json* list = member(t, "qrCodeElements"); list && list->is_array()) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Each listed code without its own id gets one that carries its index.
      d.qrCodeElements.push_back(readQRElement((*list)[i], generateIndexedQRId(i)));
    }
  }

  if (const json* list = member(t, "textElements")) {
    for (const auto& v : *list) {
      TextElement e;
      e.id = ownIdOr(v, generatePrefixedId("text"));
      e.text = v["text"].get<std::string>();
      e.font = v["font"].get<std::string>();
      e.font_size = v["font_size"].get<double>();
      e.color = readColor(v["color"]);
      e.position = readPosition(v["position"]);
      d.textElements.push_back(std::move(e));
    }
  }

  if (const json* list = member(t, "imageElements")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& v = (*list)[i];
      // kept.resolve supplies the text for strings the reader set aside. An image whose base64
      // does not decode fails the whole read, naming its index.
      auto bytes = base64ToArray(kept.resolve(v[IMAGE_DATA_KEY].get_ref<const std::string&>()));
      if (!bytes) {
        return fail("Invalid preset: image element at index " + std::to_string(i) +
                    " has invalid base64 image data: " + bytes.error());
      }
      ImageElement e;
      e.id = ownIdOr(v, generatePrefixedId("image"));
      e.image_data = engine::makeBytes(std::move(bytes).value());
      if (const json* w = member(v, "width")) e.width = w->get<double>();
      if (const json* h = member(v, "height")) e.height = h->get<double>();
      e.position = readPosition(v["position"]);
      d.imageElements.push_back(std::move(e));
    }
  }

  if (const json* w = member(t, "watermark")) {
    d.watermark = Watermark{(*w)["text"].get<std::string>(), (*w)["font_size"].get<double>(),
                            readColor((*w)["color"]), (*w)["opacity"].get<double>(), (*w)["angle"].get<double>()};
  }
  return d;
}

namespace {
// The reader's reason, with the element named when a string value is not valid text.
std::string unreadableTemplateMessage(std::string_view text, const std::string& reason) {
  // Only reasons about bad UTF-8 or surrogates get a location. If no location is found, the plain
  // reason is used.
  if (reason.find("UTF-8") != std::string::npos || reason.find("surrogate") != std::string::npos) {
    if (const auto where = invalidTextLocation(text)) {
      return "Invalid JSON in template file: " + engine::displayText(*where) + " is not valid text: " + reason;
    }
  }
  return "Invalid JSON in template file: " + reason;
}
}  // namespace

Result<json> parseTemplateText(std::string_view text) {
  auto parsed = readJsonText(text);
  if (!parsed) return fail(unreadableTemplateMessage(text, parsed.error()));
  return parsed;
}

const engine::JsonBounds& templateFileBounds() {
  // Built once, on first call, by a static initialiser, which C++ runs thread-safely. It bounds
  // only "logo_data" lists, to MAX_LOGO_BYTES, using logoSizeMessage for the reason.
  static const engine::JsonBounds bounds = [] {
    engine::JsonBounds b;
    b.byteLists = {{"logo_data", engine::MAX_LOGO_BYTES, engine::logoSizeMessage}};
    return b;
  }();
  return bounds;
}

Result<TemplateDocument> decodeTemplateText(std::string_view text) {
  // Image data is decoded from the text itself rather than from a copy of it.
  KeptStrings kept;
  // Syntax is reported unless readJsonText sets another kind.
  engine::JsonFailure failure = engine::JsonFailure::Syntax;
  auto parsed = readJsonText(text, IMAGE_DATA_KEY, kept, templateFileBounds(), &failure);
  if (!parsed) {
    // A bound passed while reading is worded like a broken rule: the sentence, then where and why.
    if (failure == engine::JsonFailure::Bound) return fail("Invalid template preset file format\n" + parsed.error());
    return fail(unreadableTemplateMessage(text, parsed.error()));
  }
  // The structure problem is looked up here so it can be worded for a person; deserializeTemplate
  // runs isTemplatePreset again.
  if (const auto problem = templatePresetProblem(*parsed)) {
    // The design's sentence first, then which field broke which rule, so a person can mend the file.
    return fail("Invalid template preset file format\n" + *problem);
  }
  // `kept` is passed on so that each image string is resolved from what the reader set aside.
  return deserializeTemplate(*parsed, kept);
}

}  // namespace linewright::document
