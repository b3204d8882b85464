/*
 * Keeps one page's running totals of pixels decoded, pixels drawn, and vector-logo SVG bytes and
 * elements. The totals live as an extension of the page's document, which PageBudget::of finds or
 * creates, so every charge made while building that page adds to the same object. Each charge
 * tests its total with fits, which cannot overflow, and adds its amount only when the new total
 * stays within the bound. Otherwise it fails with the would-be total and the bound as text.
 * checkPageTexts keeps no state: it sums the texts once, before drawing.
 */
#include "src/pdf/generator/page_budget.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace linewright::engine::pdf {
namespace {

// of() both looks up and registers under this key, so a second call for the same document returns
// the budget already there.
constexpr const char* EXTENSION_KEY = "page-budget";

// "128" for a whole number of millions, else one decimal ("131.1").
std::string millions(double pixels) {
  char text[48];
  const double m = pixels / 1e6;
  // A whole number prints without decimals: 128'000'000 pixels gives "128", and 131'100'000 gives
  // "131.1".
  if (m == static_cast<double>(static_cast<std::uint64_t>(m)))
    std::snprintf(text, sizeof text, "%.0f", m);
  else
    std::snprintf(text, sizeof text, "%.1f", m);
  return text;
}

std::string megabytes(double bytes) {
  char text[48];
  // Mebibytes with two decimals: PAGE_VECTOR_LOGO_BYTES (16 << 20) prints as "16.00".
  std::snprintf(text, sizeof text, "%.2f", bytes / 1048576.0);
  return text;
}

// total + more within bound, without overflow.
bool fits(std::uint64_t total, std::uint64_t more, std::uint64_t bound) {
  // Testing more <= bound first keeps bound - more from wrapping. Example with a 64M bound: a
  // total of 60M plus 5M more gives 60M <= 59M, which is false.
  return more <= bound && total <= bound - more;
}

// Every "<" followed by a name's first character: the elements of the text, or more (a "<" in a
// comment or CDATA section counts too), never fewer.
std::size_t openingTags(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    // A "<" as the last character has no name after it.
    if (at + 1 >= text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[at + 1]);
    // Only name-start characters count, so "</", "<!" and "<?" are skipped. Bytes from 0x80 on are
    // counted as possible UTF-8 names. The unsigned char cast keeps isalpha's argument in its
    // valid range.
    if (std::isalpha(c) || c == '_' || c == ':' || c >= 0x80) ++count;
  }
  return count;
}

}  // namespace

PageBudget& PageBudget::of(PdfDocument& doc) {
  // The static_cast relies on nothing but a PageBudget being stored under this key.
  if (auto* ext = doc.extension(EXTENSION_KEY)) return static_cast<PageBudget&>(*ext);
  return static_cast<PageBudget&>(doc.addExtension(EXTENSION_KEY, std::make_unique<PageBudget>()));
}

Status PageBudget::chargeDecoded(std::uint64_t pixels) {
  // Example: 95M already decoded plus 6.1M more is refused with "101.1 million pixels", and
  // m_decoded stays at 95M.
  if (!fits(m_decoded, pixels, PAGE_DECODED_PIXELS)) {
    return fail("the pictures decoded for this page would come to " +
                millions(double(m_decoded) + double(pixels)) + " million pixels, more than the " +
                millions(double(PAGE_DECODED_PIXELS)) +
                " million a page may decode. Please use fewer or smaller pictures.");
  }
  m_decoded += pixels;
  return {};
}

Status PageBudget::chargeDrawn(std::uint64_t pixels) {
  if (!fits(m_drawn, pixels, PAGE_DRAWN_PIXELS)) {
    return fail("the pictures drawn for this page would come to " +
                millions(double(m_drawn) + double(pixels)) + " million pixels, more than the " +
                millions(double(PAGE_DRAWN_PIXELS)) +
                " million a page may hold. Please use fewer or smaller QR codes and images.");
  }
  m_drawn += pixels;
  return {};
}

Status PageBudget::chargeVectorLogo(std::string_view svg) {
  const std::size_t bytes = svg.size();
  if (!fits(m_vector, bytes, PAGE_VECTOR_LOGO_BYTES)) {
    return fail("the vector logos of this page would come to " +
                megabytes(double(m_vector) + double(bytes)) + " MB of SVG text, more than the " +
                megabytes(double(PAGE_VECTOR_LOGO_BYTES)) +
                " MB a page may hold. Please use fewer or simpler vector logos.");
  }
  // Elements are counted only after the byte check passes, and both checks come before either
  // total changes, so a refused logo adds neither.
  const std::size_t elements = openingTags(svg);
  if (!fits(m_vectorElements, elements, PAGE_VECTOR_LOGO_ELEMENTS)) {
    return fail("the vector logos of this page would come to " +
                std::to_string(m_vectorElements + elements) + " SVG elements, more than the " +
                std::to_string(PAGE_VECTOR_LOGO_ELEMENTS) +
                " a page may hold. Please use fewer or simpler vector logos.");
  }
  m_vector += bytes;
  m_vectorElements += elements;
  return {};
}

Status checkPageTexts(const TemplateData& data) {
  // A page without a watermark counts only its text elements.
  std::size_t total = data.watermark ? data.watermark->text.size() : 0;
  for (const TextElement& t : data.text_elements) total += t.text.size();
  // A total of exactly PAGE_TEXT_BYTES is still accepted.
  if (total <= PAGE_TEXT_BYTES) return {};
  return fail("The texts of this page hold " + megabytes(double(total)) + " MB, more than the " +
              megabytes(double(PAGE_TEXT_BYTES)) + " MB a page may hold. Please shorten the texts.");
}

}  // namespace linewright::engine::pdf
