#include "src/pdf/generator/page_budget.h"

#include <cstdio>
#include <memory>

namespace linewright::engine::pdf {
namespace {

constexpr const char* EXTENSION_KEY = "page-budget";

// "128" for a whole number of millions, else one decimal ("131.1").
std::string millions(double pixels) {
  char text[48];
  const double m = pixels / 1e6;
  if (m == static_cast<double>(static_cast<std::uint64_t>(m))) std::snprintf(text, sizeof text, "%.0f", m);
  else std::snprintf(text, sizeof text, "%.1f", m);
  return text;
}

std::string megabytes(double bytes) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", bytes / 1048576.0);
  return text;
}

// total + more within bound, without overflow.
bool fits(std::uint64_t total, std::uint64_t more, std::uint64_t bound) { return more <= bound && total <= bound - more; }

}  // namespace

PageBudget& PageBudget::of(PdfDocument& doc) {
  if (auto* ext = doc.extension(EXTENSION_KEY)) return static_cast<PageBudget&>(*ext);
  return static_cast<PageBudget&>(doc.addExtension(EXTENSION_KEY, std::make_unique<PageBudget>()));
}

Status PageBudget::chargeDecoded(std::uint64_t pixels) {
  if (!fits(m_decoded, pixels, PAGE_DECODED_PIXELS)) {
    return fail(m_element + " would bring the pictures decoded for this page to " + millions(double(m_decoded) + double(pixels)) +
                " million pixels, more than the " + millions(double(PAGE_DECODED_PIXELS)) +
                " million a page may decode. Please use fewer or smaller pictures.");
  }
  m_decoded += pixels;
  return {};
}

Status PageBudget::chargeDrawn(std::uint64_t pixels) {
  if (!fits(m_drawn, pixels, PAGE_DRAWN_PIXELS)) {
    return fail(m_element + " would bring the pictures drawn for this page to " + millions(double(m_drawn) + double(pixels)) +
                " million pixels, more than the " + millions(double(PAGE_DRAWN_PIXELS)) +
                " million a page may hold. Please use fewer or smaller QR codes and images.");
  }
  m_drawn += pixels;
  return {};
}

Status PageBudget::chargeVectorLogo(std::size_t bytes) {
  if (!fits(m_vector, bytes, PAGE_VECTOR_LOGO_BYTES)) {
    return fail(m_element + "'s vector logo would bring the vector logos of this page to " +
                megabytes(double(m_vector) + double(bytes)) + " MB of SVG text, more than the " + megabytes(double(PAGE_VECTOR_LOGO_BYTES)) +
                " MB a page may hold. Please use fewer or simpler vector logos.");
  }
  m_vector += bytes;
  return {};
}

Status checkPageTexts(const TemplateData& data) {
  std::size_t total = data.watermark ? data.watermark->text.size() : 0;
  for (const TextElement& t : data.text_elements) total += t.text.size();
  if (total <= PAGE_TEXT_BYTES) return {};
  return fail("The texts of this page hold " + megabytes(double(total)) + " MB, more than the " + megabytes(double(PAGE_TEXT_BYTES)) +
              " MB a page may hold. Please shorten the texts.");
}

}  // namespace linewright::engine::pdf
