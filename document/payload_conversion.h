#pragma once
// The one-way conversion of the live document into the engine's payload, in two steps:
// gather the members into an export template, then check and convert it.

#include <optional>
#include <vector>

#include "document/template_document.h"
#include "src/core/result.h"
#include "src/payload/template_data.h"

namespace linewright::document {

// The document gathered for export; absent offsets are 0, empty lists stand for absent ones.
struct ExportTemplate {
  PageSize pageSize = PageSize::A4;
  Ruling ruling;
  double lineSpacing = DEFAULT_LINE_SPACING;
  Margins margins = DEFAULT_MARGINS;
  double lineStartOffset = 0;
  double lineEndOffset = 0;
  std::vector<QRCodeElement> qrCodeElements;
  std::vector<TextElement> textElements;
  std::vector<ImageElement> imageElements;
  std::optional<Watermark> watermark;
};

ExportTemplate buildTemplatePayload(const TemplateSettings& settings, const std::vector<QRCodeElement>& qrCodes,
                                    const std::vector<TextElement>& texts, const std::vector<ImageElement>& images,
                                    const std::optional<Watermark>& watermark);
ExportTemplate buildTemplatePayload(const TemplateDocument& document);
// The same, taking the document's elements over instead of copying them.
ExportTemplate buildTemplatePayload(TemplateDocument&& document);

// The engine payload, or the first error: a QR colour component that is not an integer 0..255
// ("Invalid foreground_color[0]: must be an integer, got number"), or a value the engine's reader
// would refuse (fractional QR size, text colour, transparency), worded as the engine words it.
Result<engine::TemplateData> convertTemplateToBackend(const ExportTemplate& exportTemplate);

// The other way, for tools and benchmarks that start from a payload: every record copied, the QR
// texts read as the renderer reads them (letter case forgiven, an unknown shape or corner style
// square, an unknown level "M") and the options normalised as a file's are; elements get the ids
// "qr-{n}", "text-{n}" and "image-{n}" by their place in their list.
TemplateDocument documentFromBackend(const engine::TemplateData& data);

}  // namespace linewright::document
