#pragma once
// The export's font warnings: scripts that the built-in PDF fonts may not cover, found with the
// engine's detector (src/core/scripts.h).

#include <string>
#include <vector>

namespace linewright::document {

struct ExportTemplate;

// Up to three warnings (Arabic, CJK, Cyrillic, in that order) for the text elements and QR data; the watermark is not scanned.
std::vector<std::string> validateFontRequirements(const ExportTemplate& exportTemplate);

}  // namespace linewright::document
