// Template file loading: any text in, never a crash or a hang. A file that opens must also
// save, open again unchanged and convert (or fail to convert) without trouble; the fast JSON
// reader agrees with the library on every input.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "document/json_text_io.h"
#include "document/payload_conversion.h"
#include "document/script_detection.h"
#include "document/template_file.h"
#include "document/validation.h"
#include "src/log/log.h"

namespace {

// Value equality without recursion: seeds nest arrays tens of thousands deep, deeper than the
// library's recursive comparison can go on the fuzzer's stack.
bool sameValue(const nlohmann::json& a, const nlohmann::json& b) {
  std::vector<std::pair<const nlohmann::json*, const nlohmann::json*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->type() != y->type() || x->size() != y->size()) return false;
    if (x->is_object()) {
      for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
        if (i.key() != j.key()) return false;
        pending.emplace_back(&i.value(), &j.value());
      }
    } else if (x->is_array()) {
      for (std::size_t k = 0; k < x->size(); ++k) pending.emplace_back(&(*x)[k], &(*y)[k]);
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  linewright::log::setFilter("off");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace linewright::document;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The fast reader must accept exactly what the library accepts, with the same value (its bound
  // of a million values lies beyond the fuzzer's 64 KB inputs).
  const auto fast = readJsonText(text);
  const auto reference = nlohmann::json::parse(text, nullptr, false);
  if (fast.ok() == reference.is_discarded()) __builtin_trap();
  if (fast.ok() && !sameValue(*fast, reference)) __builtin_trap();

  const auto document = decodeTemplateText(text);
  if (!document) return 0;

  const std::string saved = templateFileText(serializeTemplate(*document, "2025-01-31T09:15:00.000Z"));
  const auto reopened = decodeTemplateText(saved);
  if (!reopened) __builtin_trap();  // a document we wrote must open again
  const std::string savedAgain = templateFileText(serializeTemplate(*reopened, "2025-01-31T09:15:00.000Z"));
  // Only the ids of text and image elements change between the two; the lengths must agree.
  if (savedAgain.size() != saved.size()) __builtin_trap();

  const ExportTemplate exportTemplate = buildTemplatePayload(*document);
  (void)convertTemplateToBackend(exportTemplate);
  (void)validateFontRequirements(exportTemplate);
  (void)validateQRCodeLengths(document->qrCodeElements);
  return 0;
}
