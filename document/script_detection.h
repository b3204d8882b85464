#pragma once
// Finding scripts that the built-in PDF fonts may not cover, for the export's font warnings.

#include <string>
#include <string_view>
#include <vector>

namespace linewright::document {

struct ExportTemplate;

struct ScriptDetection {
  bool hasArabic = false;
  bool hasCJK = false;
  bool hasCyrillic = false;
  bool hasNonLatin = false;  // any of the three
};
// Scans UTF-8 text by code point.
ScriptDetection detectNonLatinScripts(std::string_view utf8);

// Up to three warnings (Arabic, CJK, Cyrillic, in that order) for the text elements and QR data; the watermark is not scanned.
std::vector<std::string> validateFontRequirements(const ExportTemplate& exportTemplate);

}  // namespace linewright::document
