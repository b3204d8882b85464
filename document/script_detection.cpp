#include "document/script_detection.h"

#include "document/payload_conversion.h"

namespace linewright::document {
namespace {

struct Range {
  char32_t first, last;
};
constexpr Range ARABIC[] = {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}};
constexpr Range CJK[] = {{0x4E00, 0x9FFF},   {0x3400, 0x4DBF}, {0x20000, 0x2A6DF},
                         {0x3040, 0x309F},   {0x30A0, 0x30FF}, {0xAC00, 0xD7AF}};
constexpr Range CYRILLIC[] = {{0x0400, 0x04FF}, {0x0500, 0x052F}, {0x2DE0, 0x2DFF}, {0xA640, 0xA69F}};

template <std::size_t N>
bool inAny(char32_t c, const Range (&ranges)[N]) {
  for (const auto& r : ranges) {
    if (c >= r.first && c <= r.last) return true;
  }
  return false;
}

// Next code point of UTF-8 text; malformed bytes decode as themselves and never match a script.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = extra == 3 ? (lead & 0x07) : extra == 2 ? (lead & 0x0F) : extra == 1 ? (lead & 0x1F) : lead;
  ++i;
  for (; extra > 0 && i < s.size(); --extra, ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

constexpr const char* ARABIC_WARNING =
    "Arabic characters detected. Built-in PDF fonts may not render these correctly. Consider implementing custom "
    "font embedding for proper Arabic support.";
constexpr const char* CJK_WARNING =
    "Chinese, Japanese, or Korean characters detected. Built-in PDF fonts may not render these correctly. Consider "
    "implementing custom font embedding for proper CJK support.";
constexpr const char* CYRILLIC_WARNING =
    "Cyrillic characters detected. Built-in PDF fonts may not render these correctly. Consider implementing custom "
    "font embedding for proper Cyrillic support.";

}  // namespace

ScriptDetection detectNonLatinScripts(std::string_view s) {
  ScriptDetection d;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = nextCodePoint(s, i);
    if (c < 0x0400) continue;
    d.hasArabic = d.hasArabic || inAny(c, ARABIC);
    d.hasCJK = d.hasCJK || inAny(c, CJK);
    d.hasCyrillic = d.hasCyrillic || inAny(c, CYRILLIC);
  }
  d.hasNonLatin = d.hasArabic || d.hasCJK || d.hasCyrillic;
  return d;
}

std::vector<std::string> validateFontRequirements(const ExportTemplate& t) {
  ScriptDetection all;
  const auto add = [&all](std::string_view text) {
    const auto d = detectNonLatinScripts(text);
    all.hasArabic |= d.hasArabic;
    all.hasCJK |= d.hasCJK;
    all.hasCyrillic |= d.hasCyrillic;
  };
  for (const auto& e : t.textElements) add(e.text);
  for (const auto& q : t.qrCodeElements) add(q.options.data);
  std::vector<std::string> warnings;
  if (all.hasArabic) warnings.emplace_back(ARABIC_WARNING);
  if (all.hasCJK) warnings.emplace_back(CJK_WARNING);
  if (all.hasCyrillic) warnings.emplace_back(CYRILLIC_WARNING);
  return warnings;
}

}  // namespace linewright::document
