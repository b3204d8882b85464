#include "bench/canvas/letterhead_document.h"

namespace linewright::bench {

namespace {
document::Color colour(const engine::Rgb& c) { return {double(c.r), double(c.g), double(c.b)}; }
const char* direction(engine::GradientDirection d) {
  switch (d) {
    case engine::GradientDirection::Horizontal: return "horizontal";
    case engine::GradientDirection::Vertical: return "vertical";
    case engine::GradientDirection::Diagonal: return "diagonal";
  }
  return "horizontal";
}
}  // namespace

document::TemplateDocument letterheadDocument(const LetterheadInputs& inputs) {
  const engine::TemplateData page = letterheadPage(inputs);
  document::TemplateDocument d = document::initialDocument();
  d.settings.lineSpacing = page.line_spacing;
  d.settings.margins = page.margins;
  d.settings.lineStartOffset = page.line_start_offset;
  d.settings.lineEndOffset = page.line_end_offset;
  int n = 0;
  for (const auto& q : page.qr_codes) {
    document::QRCodeElement e;
    e.id = "qr-" + std::to_string(n++);
    const auto& o = q.options;
    e.options.data = o.data;
    e.options.size = o.size;
    e.options.foreground_color = colour(o.foreground_color);
    e.options.background_color = colour(o.background_color);
    e.options.error_correction = o.error_correction;
    e.options.shape = o.shape;
    if (o.foreground_gradient) {
      e.options.foreground_gradient = document::GradientOptions{
          colour(o.foreground_gradient->start_color), colour(o.foreground_gradient->end_color),
          direction(o.foreground_gradient->direction)};
    }
    e.options.logo_data = o.logo_data;
    if (o.logo_size_ratio) e.options.logo_size_ratio = *o.logo_size_ratio;
    if (o.transparency) e.options.transparency = *o.transparency;
    e.options.corner_style = o.corner_style;
    e.options.logo_vectorized = o.logo_vectorized;
    e.options.logo_vector_data = o.logo_vector_data;
    e.position = q.position;
    d.qrCodeElements.push_back(std::move(e));
  }
  n = 0;
  for (const auto& t : page.text_elements) {
    document::TextElement e;
    e.id = "text-" + std::to_string(n++);
    e.text = t.text;
    e.font = t.font;
    e.font_size = t.font_size;
    e.color = colour(t.color);
    e.position = t.position;
    d.textElements.push_back(std::move(e));
  }
  n = 0;
  for (const auto& i : page.image_elements) {
    document::ImageElement e;
    e.id = "image-" + std::to_string(n++);
    e.image_data = i.image_data;
    e.width = i.width;
    e.height = i.height;
    e.position = i.position;
    d.imageElements.push_back(std::move(e));
  }
  if (page.watermark) {
    const auto& w = *page.watermark;
    d.watermark = document::Watermark{w.text, w.font_size, colour(w.color), w.opacity, w.angle};
  }
  return d;
}

}  // namespace linewright::bench
