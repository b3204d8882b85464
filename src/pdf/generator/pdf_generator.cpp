#include "src/pdf/generator/pdf_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "src/geometry/print_geometry.h"
#include "src/pdf/generator/element_steps.h"
#include "src/pdf/generator/page_budget.h"
#include "src/pdf/generator/page_geometry.h"
#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {
namespace {

std::atomic<std::shared_ptr<const std::function<void(int)>>> g_checkpointHook{nullptr};

class Checkpoints {
 public:
  explicit Checkpoints(const BuildCallbacks& cb) : m_cb(cb) {}
  // True when the build must stop.
  bool cancelled() const {
    if (const auto hook = g_checkpointHook.load()) (*hook)(m_reached);
    return m_cb.isCancelled && m_cb.isCancelled();
  }
  void report(int percent) {
    m_reached = percent;
    if (m_cb.progress) m_cb.progress(percent);
  }

 private:
  const BuildCallbacks& m_cb;
  int m_reached = 0;
};

// Fails, naming the element, when its drawing (the page content from `from` on) wrote a number
// no PDF reader takes, such as a font size of 1e30; such a page would not be a valid file.
Status checkNumbers(PdfDocument& doc, std::size_t from, const std::string& element) {
  const std::string problem = pageNumberProblem(std::string_view(doc.content().text()).substr(from));
  if (problem.empty()) return {};
  return fail(element + " has a value too large for a PDF file: " + problem + ", beyond the limit of " +
              pdfNumber(PDF_NUMBER_LIMIT));
}

// Draws one element, then checks what it wrote; the element's own failure comes first.
template <class Draw>
Status drawChecked(PdfDocument& doc, const std::string& element, Draw&& draw) {
  const std::size_t from = doc.content().text().size();
  if (Status st = draw(); !st) return st;
  return checkNumbers(doc, from, element);
}

}  // namespace

void setCheckpointHookForTesting(std::function<void(int)> hook) {
  g_checkpointHook.store(hook ? std::make_shared<const std::function<void(int)>>(std::move(hook)) : nullptr);
}

int elementProgress(std::size_t i, std::size_t n, double span, double base, int lo, int hi) {
  const double value = std::round(static_cast<double>(i) / static_cast<double>(n) * span + base);
  return static_cast<int>(std::clamp(value, static_cast<double>(lo), static_cast<double>(hi)));
}

Result<std::vector<std::uint8_t>> buildPdf(const TemplateData& data, const BuildCallbacks& callbacks) {
  Checkpoints cp(callbacks);
  const auto cancelled = [] { return fail(CANCELLED_MESSAGE); };

  if (cp.cancelled()) return cancelled();
  cp.report(5);
  // Texts are measured before anything is drawn; pictures are charged as each is placed.
  if (Status st = checkPageTexts(data); !st) return fail(st.error());

  // The page box from the exact sizes (Letter is 612 x 792 points), the arithmetic in floats.
  const PageDimensions paper = pageDimensions(data.page_size);
  const geometry::PageBox box = geometry::pageBox(data.page_size);
  PdfDocument doc("Template", paper.width, paper.height, "Layer 1");
  const float left = static_cast<float>(data.margins.left);
  const float bottom = static_cast<float>(data.margins.bottom);
  const float right = static_cast<float>(data.margins.right);

  if (cp.cancelled()) return cancelled();
  cp.report(15);

  if (Status st = drawChecked(doc, "The ruled lines", [&] { return ruleLines(doc, data); }); !st) {
    return fail(st.error());
  }
  if (cp.cancelled()) return cancelled();
  cp.report(30);

  const std::size_t nq = data.qr_codes.size();
  for (std::size_t i = 0; i < nq; ++i) {
    if (Status st = drawChecked(doc, "QR code " + std::to_string(i + 1),
                                [&] { return placeQrCode(doc, data.qr_codes[i], i + 1, left, bottom); });
        !st) {
      return fail(st.error());
    }
    if (cp.cancelled()) return cancelled();
    cp.report(elementProgress(i + 1, nq, 15, 30, 0, 100));
  }
  if (nq == 0) cp.report(45);

  const std::size_t nt = data.text_elements.size();
  for (std::size_t i = 0; i < nt; ++i) {
    if (Status st = drawChecked(doc, "Text element " + std::to_string(i + 1),
                                [&] { return drawTextElement(doc, data.text_elements[i], left, bottom); });
        !st) {
      return fail(st.error());
    }
    if (cp.cancelled()) return cancelled();
    cp.report(elementProgress(i + 1, nt, 15, 45, 0, 100));
  }
  if (nt == 0) cp.report(60);
  // Custom fonts are cut down to the glyphs shown now, so that a damaged file is reported by its
  // family name rather than as a failure to save.
  if (Status st = PdfFonts::of(doc).subsetPrograms(); !st) return fail(st.error());

  const std::size_t ni = data.image_elements.size();
  const float contentWidth = box.widthMm - left - right;
  for (std::size_t i = 0; i < ni; ++i) {
    const std::string name = "Image " + std::to_string(i + 1);
    if (Status st = drawChecked(doc, name,
                                [&]() -> Status {
                                  Status placed = placeImage(doc, data.image_elements[i], left, bottom, contentWidth, data.page_size);
                                  if (!placed) return fail(name + ": " + placed.error());
                                  return {};
                                });
        !st) {
      return fail(st.error());
    }
    if (cp.cancelled()) return cancelled();
    cp.report(elementProgress(i + 1, ni, 20, 60, 60, 80));
  }
  if (ni == 0) cp.report(80);

  if (data.watermark) {
    if (Status st = drawChecked(doc, "The watermark", [&] { return drawWatermark(doc, *data.watermark, data.page_size); }); !st) {
      return fail(st.error());
    }
    if (cp.cancelled()) return cancelled();
  }
  cp.report(90);
  if (cp.cancelled()) return cancelled();

  auto bytes = doc.save();
  if (!bytes) return fail("Failed to save PDF: " + bytes.error());
  cp.report(100);
  return std::move(bytes).value();
}

}  // namespace linewright::engine::pdf
