/*
 * Scans the text of every text element and the data of every QR code for Arabic, CJK and Cyrillic
 * characters. Each script found becomes one fixed warning string for the export.
 */
#include "document/script_detection.h"

#include "document/payload_conversion.h"
#include "src/core/scripts.h"

namespace linewright::document {
namespace {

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

std::vector<std::string> validateFontRequirements(const ExportTemplate& t) {
  engine::ScriptFlags all;
  // Flags are ORed across all strings, so a single character anywhere is enough, and a script
  // found many times still gives one warning.
  const auto add = [&all](std::string_view text) {
    const engine::ScriptFlags d = engine::detectScripts(text);
    all.arabic |= d.arabic;
    all.cjk |= d.cjk;
    all.cyrillic |= d.cyrillic;
  };
  for (const auto& e : t.textElements) add(e.text);
  for (const auto& q : t.qrCodeElements) add(q.options.data);
  std::vector<std::string> warnings;
  // Warnings come out in a fixed order: Arabic, CJK, Cyrillic. If no script is found the list is
  // empty.
  if (all.arabic) warnings.emplace_back(ARABIC_WARNING);
  if (all.cjk) warnings.emplace_back(CJK_WARNING);
  if (all.cyrillic) warnings.emplace_back(CYRILLIC_WARNING);
  return warnings;
}

}  // namespace linewright::document
