/*
 * Builds new documents and settings from the header's defaults and works out where elements may
 * sit inside a page's margins. It also makes element ids from the current time plus random base-36
 * characters.
 */
#include "document/template_document.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace linewright::document {

TemplateSettings initialTemplate() {
  TemplateSettings s;
  s.lineSpacing = DEFAULT_LINE_SPACING;
  s.margins = DEFAULT_MARGINS;
  s.lineStartOffset = DEFAULT_LINE_START_OFFSET;
  s.lineEndOffset = DEFAULT_LINE_END_OFFSET;
  return s;
}

TemplateDocument initialDocument() {
  TemplateDocument d;
  d.settings = initialTemplate();
  return d;
}

PositionBounds positionBounds(const Margins& m, PageSize page) {
  const PageDimensions paper = pageDimensions(page);
  const auto held = [](double v, double limit) { return std::clamp(v, 0.0, limit); };
  // Each margin is clamped before it is subtracted. On A4 (210 × 297) with margins of 20, x runs
  // 0..170 and y runs 0..257. A left margin of 250 is held to 210, leaving 210 - 210 - 20 = -20,
  // which is then raised to 0.
  const double width = paper.width - held(m.left, paper.width) - held(m.right, paper.width);
  const double height = paper.height - held(m.top, paper.height) - held(m.bottom, paper.height);
  return PositionBounds{0.0, std::max(0.0, width), 0.0, std::max(0.0, height)};
}

PositionBounds positionBounds(const Margins& m) { return positionBounds(m, PageSize::A4); }

PositionBounds positionBounds(const TemplateSettings& s) { return positionBounds(s.margins, s.pageSize); }

long long nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string randomBase36(std::size_t count) {
  static constexpr char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // One engine per thread, seeded once from random_device, so threads never share generator state.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  // The range 0..35 indexes the 36 digits and letters and never reaches the string's closing null.
  std::uniform_int_distribution<int> pick(0, 35);
  std::string out(count, '0');
  for (auto& c : out) c = DIGITS[pick(engine)];
  return out;
}

std::string generatePrefixedId(const std::string& prefix) {
  return prefix + "-" + std::to_string(nowMilliseconds()) + "-" + randomBase36();
}

std::string generateElementId() { return generatePrefixedId("element"); }

std::string generateIndexedQRId(std::size_t index) {
  // The index keeps apart the ids of codes read in the same millisecond, even before the random
  // part.
  return "qr-" + std::to_string(nowMilliseconds()) + "-" + std::to_string(index) + "-" + randomBase36();
}

}  // namespace linewright::document
