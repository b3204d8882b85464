/*
 * Turns the live document into the engine's payload and back. buildTemplatePayload gathers the
 * settings and element lists into an ExportTemplate; convertTemplateToBackend then checks it and
 * copies it into engine::TemplateData. The checking helpers throw ConversionError, and the first
 * one thrown becomes the failed Result. Every QR colour is checked before any element is
 * converted, then QR codes, texts, images and the watermark follow in that order, so the earliest
 * failing field decides the message. documentFromBackend rebuilds a document from a payload,
 * numbering ids by list position and normalising the QR options.
 */
#include "document/payload_conversion.h"

#include <charconv>
#include <cmath>

#include "document/number_text.h"
#include "document/qr_options.h"

namespace linewright::document {
namespace {

// Raised inside the conversion only; becomes the returned error.
struct ConversionError {
  std::string message;
};

// A value in the engine reader's words ("floating point `12.5`").
std::string engineFloatText(double v) {
  char buf[64];
  // Without a format, to_chars gives the shortest round-trip text, which for a whole value has no
  // point. Appending ".0" then turns 12 into "12.0", while "12.5", "1e+300", "nan" and "inf"
  // already match a character in the set and stay as they are.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// The engine reads these fields as unsigned integers; a value it would refuse gets its refusal
// text, naming the field as the engine does ("qr_codes[0].options.size").
std::uint64_t engineUnsigned(double v, std::uint64_t max, const std::string& field) {
  const std::string prefix = "invalid args `template` for command `generate_pdf`: " + field + ": ";
  const std::string expected = "a whole number from 0 to " + std::to_string(max);
  // Non-finite and fractional values are reported as floating point. So is a magnitude of 9.2e18
  // or more, which keeps the long long cast in the next message in range. Example: 12.5 with max
  // 255 gives "...: invalid type: floating point `12.5`, expected a whole number from 0 to 255".
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) >= 9.2e18) {
    throw ConversionError{prefix + "invalid type: floating point `" + engineFloatText(v) + "`, expected " + expected};
  }
  // A whole number outside 0..max is reported as an integer, e.g. 300 against 255 gives "invalid
  // value: integer `300`".
  if (v < 0 || v > static_cast<double>(max)) {
    throw ConversionError{prefix + "invalid value: integer `" + std::to_string(static_cast<long long>(v)) +
                          "`, expected " + expected};
  }
  // Only a whole value within 0..max reaches here, so the conversion is exact.
  return static_cast<std::uint64_t>(v);
}

engine::Rgb engineRgb(const Color& c, const std::string& field) {
  // Braced initialisation evaluates left to right, so component [0] is checked first and its
  // failure wins. Each component is named separately, e.g. "text_elements[2].color[1]".
  return engine::Rgb{static_cast<std::uint8_t>(engineUnsigned(c[0], 255, field + "[0]")),
                     static_cast<std::uint8_t>(engineUnsigned(c[1], 255, field + "[1]")),
                     static_cast<std::uint8_t>(engineUnsigned(c[2], 255, field + "[2]"))};
}

// QR colours are checked here, with their own messages, before anything is copied.
engine::Rgb checkedQRColor(const Color& c, const char* name) {
  for (std::size_t i = 0; i < 3; ++i) {
    const double v = c[i];
    const std::string where = std::string("Invalid ") + name + "[" + std::to_string(i) + "]: ";
    // NaN and infinities fail isfinite and are reported as not an integer, as 12.5 is: "Invalid
    // foreground_color[0]: must be an integer, got number".
    if (!std::isfinite(v) || v != std::floor(v)) throw ConversionError{where + "must be an integer, got number"};
    // Example: 300 gives "Invalid background_color[2]: must be between 0 and 255, got 300".
    if (v < 0 || v > 255) throw ConversionError{where + "must be between 0 and 255, got " + numberText(v)};
  }
  // All three components are whole and within 0..255 here, so the narrowing casts keep their
  // values.
  return engine::Rgb{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
}

// Used for its throws only; the converted colours are discarded.
void checkQRColors(const QRCodeOptions& o) {
  checkedQRColor(o.foreground_color, "foreground_color");
  checkedQRColor(o.background_color, "background_color");
  if (o.foreground_gradient) {
    checkedQRColor(o.foreground_gradient->start_color, "foreground_gradient.start_color");
    checkedQRColor(o.foreground_gradient->end_color, "foreground_gradient.end_color");
  }
}

engine::QRCodeElement convertQR(const QRCodeElement& e, std::size_t index) {
  // The field prefix for engineUnsigned messages, e.g. "qr_codes[1].options.size".
  const std::string field = "qr_codes[" + std::to_string(index) + "].options.";
  const QRCodeOptions& o = e.options;
  engine::QRCodeElement out;
  engine::QRCodeOptions& p = out.options;
  // These colours already passed checkQRColors in convertTemplateToBackend, so here they are only
  // converted.
  p.foreground_color = checkedQRColor(o.foreground_color, "foreground_color");
  p.background_color = checkedQRColor(o.background_color, "background_color");
  if (o.foreground_gradient) {
    engine::GradientOptions g;
    g.start_color = checkedQRColor(o.foreground_gradient->start_color, "foreground_gradient.start_color");
    g.end_color = checkedQRColor(o.foreground_gradient->end_color, "foreground_gradient.end_color");
    g.direction = o.foreground_gradient->direction;
    p.foreground_gradient = g;
  }
  p.data = o.data;
  // Example: a size of 120.5 fails with the engine's floating point message for
  // "qr_codes[i].options.size".
  p.size = static_cast<std::uint32_t>(engineUnsigned(o.size, 0xFFFFFFFFu, field + "size"));
  // Enumerations go to the engine as their name strings.
  p.error_correction = std::string(engine::qrLevelName(o.error_correction));
  p.shape = std::string(engine::moduleShapeName(o.shape));
  p.logo_data = o.logo_data;
  // Optional fields are copied only when set; otherwise the payload's fields are left as
  // constructed.
  if (o.logo_size_ratio) p.logo_size_ratio = static_cast<float>(*o.logo_size_ratio);
  if (o.logo_vectorized) p.logo_vectorized = *o.logo_vectorized;
  if (o.logo_vector_data) p.logo_vector_data = *o.logo_vector_data;
  // Transparency is checked as a whole number from 0 to 255, with the engine's wording.
  if (o.transparency) p.transparency = static_cast<std::uint8_t>(engineUnsigned(*o.transparency, 255, field + "transparency"));
  if (o.corner_style) p.corner_style = std::string(engine::cornerStyleName(*o.corner_style));
  out.position = e.position;
  return out;
}

}  // namespace

ExportTemplate buildTemplatePayload(const TemplateSettings& settings, const std::vector<QRCodeElement>& qrCodes,
                                    const std::vector<TextElement>& texts, const std::vector<ImageElement>& images,
                                    const std::optional<Watermark>& watermark) {
  ExportTemplate t;
  t.pageSize = settings.pageSize;
  t.ruling = settings.ruling;
  t.lineSpacing = settings.lineSpacing;
  t.margins = settings.margins;
  // Absent offsets become 0, as ExportTemplate promises.
  t.lineStartOffset = settings.lineStartOffset.value_or(0.0);
  t.lineEndOffset = settings.lineEndOffset.value_or(0.0);
  t.qrCodeElements = qrCodes;
  t.textElements = texts;
  t.imageElements = images;
  t.watermark = watermark;
  return t;
}

ExportTemplate buildTemplatePayload(const TemplateDocument& d) {
  return buildTemplatePayload(d.settings, d.qrCodeElements, d.textElements, d.imageElements, d.watermark);
}

// The settings are copied, while the element lists and watermark are moved out and leave `d` in a
// moved-from state.
ExportTemplate buildTemplatePayload(TemplateDocument&& d) {
  ExportTemplate t;
  t.pageSize = d.settings.pageSize;
  t.ruling = d.settings.ruling;
  t.lineSpacing = d.settings.lineSpacing;
  t.margins = d.settings.margins;
  t.lineStartOffset = d.settings.lineStartOffset.value_or(0.0);
  t.lineEndOffset = d.settings.lineEndOffset.value_or(0.0);
  t.qrCodeElements = std::move(d.qrCodeElements);
  t.textElements = std::move(d.textElements);
  t.imageElements = std::move(d.imageElements);
  t.watermark = std::move(d.watermark);
  return t;
}

Result<engine::TemplateData> convertTemplateToBackend(const ExportTemplate& t) {
  try {
    engine::TemplateData data;
    data.page_size = t.pageSize;
    data.ruling = t.ruling;
    data.line_spacing = t.lineSpacing;
    data.margins = t.margins;
    data.line_start_offset = t.lineStartOffset;
    data.line_end_offset = t.lineEndOffset;
    // Every QR colour is checked before anything is handed on, so its message wins over the engine's.
    for (const auto& q : t.qrCodeElements) checkQRColors(q.options);
    data.qr_codes.reserve(t.qrCodeElements.size());
    for (std::size_t i = 0; i < t.qrCodeElements.size(); ++i) data.qr_codes.push_back(convertQR(t.qrCodeElements[i], i));
    data.text_elements.reserve(t.textElements.size());
    for (std::size_t i = 0; i < t.textElements.size(); ++i) {
      const TextElement& e = t.textElements[i];
      data.text_elements.push_back(engine::TextElement{
          e.text, e.font, e.font_size, engineRgb(e.color, "text_elements[" + std::to_string(i) + "].color"), e.position});
    }
    for (const auto& e : t.imageElements) {
      // Images whose hasImage() is false are left out, so payload image indices can differ from
      // the document's.
      if (!e.hasImage()) continue;
      data.image_elements.push_back(engine::ImageElement{e.image_data, e.width, e.height, e.position});
    }
    if (t.watermark) {
      const Watermark& w = *t.watermark;
      // The watermark colour is checked component by component under the name
      // "watermark.color[i]".
      data.watermark = engine::Watermark{w.text, w.font_size, engineRgb(w.color, "watermark.color"), w.opacity, w.angle};
    }
    return data;
  } catch (const ConversionError& e) {
    return fail(e.message);
  }
}

namespace {
// Widens each 0..255 channel to the document's double form.
Color documentColor(const engine::Rgb& c) { return {double(c.r), double(c.g), double(c.b)}; }
}  // namespace

TemplateDocument documentFromBackend(const engine::TemplateData& page) {
  // Any document field not set below keeps its value from initialDocument().
  TemplateDocument d = initialDocument();
  d.settings.pageSize = page.page_size;
  d.settings.ruling = page.ruling;
  d.settings.lineSpacing = page.line_spacing;
  d.settings.margins = page.margins;
  d.settings.lineStartOffset = page.line_start_offset;
  d.settings.lineEndOffset = page.line_end_offset;
  for (const auto& q : page.qr_codes) {
    QRCodeElement e;
    // Ids count from 0 within each list: qr-0, qr-1, and so on.
    e.id = "qr-" + std::to_string(d.qrCodeElements.size());
    const engine::QRCodeOptions& o = q.options;
    QRCodeOptions& c = e.options;
    c.data = o.data;
    c.size = o.size;
    c.foreground_color = documentColor(o.foreground_color);
    c.background_color = documentColor(o.background_color);
    // An unrecognised level name falls back to M.
    c.error_correction = engine::qrLevelFromName(o.error_correction).value_or(QrLevel::M);
    c.shape = engine::parseModuleShape(o.shape);
    if (o.foreground_gradient) {
      c.foreground_gradient = GradientOptions{documentColor(o.foreground_gradient->start_color),
                                              documentColor(o.foreground_gradient->end_color),
                                              o.foreground_gradient->direction};
    }
    c.logo_data = o.logo_data;
    if (o.logo_size_ratio) c.logo_size_ratio = *o.logo_size_ratio;
    c.logo_vectorized = o.logo_vectorized;
    c.logo_vector_data = o.logo_vector_data;
    if (o.transparency) c.transparency = *o.transparency;
    if (o.corner_style) c.corner_style = engine::parseCornerStyle(o.corner_style);
    // Fills in transparency and corner style when absent, exactly as options read from a file are.
    c = normalisedOptions(std::move(c));
    e.position = q.position;
    d.qrCodeElements.push_back(std::move(e));
  }
  for (const auto& t : page.text_elements) {
    TextElement e;
    e.id = "text-" + std::to_string(d.textElements.size());
    e.text = t.text;
    e.font = t.font;
    e.font_size = t.font_size;
    e.color = documentColor(t.color);
    e.position = t.position;
    d.textElements.push_back(std::move(e));
  }
  for (const auto& i : page.image_elements) {
    ImageElement e;
    e.id = "image-" + std::to_string(d.imageElements.size());
    e.image_data = i.image_data;
    e.width = i.width;
    e.height = i.height;
    e.position = i.position;
    d.imageElements.push_back(std::move(e));
  }
  if (page.watermark) {
    const auto& w = *page.watermark;
    // The watermark colour is widened back from engine::Rgb, and the other fields are copied as
    // they are.
    d.watermark = Watermark{w.text, w.font_size, documentColor(w.color), w.opacity, w.angle};
  }
  return d;
}

}  // namespace linewright::document
