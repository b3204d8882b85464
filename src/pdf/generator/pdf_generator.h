#pragma once
// The PDF build: one page of the template's size, its ruling, then QR codes, texts, images and the watermark.

#include <cstdint>
#include <functional>
#include <vector>

#include "src/core/result.h"
#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

class PdfDocument;

struct BuildCallbacks {
  std::function<bool()> isCancelled;     // true once cancellation was requested
  std::function<void(int)> progress;     // whole percentage 0..100
};

inline constexpr const char* CANCELLED_MESSAGE = "PDF generation was cancelled";

// The finished file's bytes, or one error string (never a partial file).
Result<std::vector<std::uint8_t>> buildPdf(const TemplateData& data, const BuildCallbacks& callbacks);

// Rules the writing lines into the document's layer as vector paths, the ruling's kind, colour,
// weight, style and margin rule as src/geometry/ruling_layout.h lays them out. The default ruling
// (black 0.5 pt solid lines) sets stroke colour and width even when no line is ruled; any other
// ruling draws inside q ... Q, so nothing of its state reaches later drawing.
// Fails with "Line offsets ({}mm total) exceed usable page height ({}mm)".
Status ruleLines(PdfDocument& doc, const TemplateData& data);

// round(i / n x span + base) limited to lo..hi, the progress after element i of n.
int elementProgress(std::size_t i, std::size_t n, double span, double base, int lo, int hi);

// Tests slow or watch the build: called before every cancel test with the progress reached so far.
void setCheckpointHookForTesting(std::function<void(int)> hook);

}  // namespace linewright::engine::pdf
