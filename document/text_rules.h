#pragma once
// The text element rule applied on every edit: length limit, then removal of the control
// characters PDF text cannot carry (tab, line feed and carriage return stay).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace linewright::document {

// A message to show, as its catalogue key with the values for its {{placeholders}}.
struct CatalogueMessage {
  std::string key;
  std::vector<std::pair<std::string, std::string>> params;
};

// The English catalogue text of the three text-rule messages with the values filled in; empty for other keys.
std::string englishText(const CatalogueMessage& message);

// Display name of a removable control character ("NULL", "BEL (Bell)", ...); empty for other code points.
std::string_view controlCharacterName(char32_t code);
// U+0000-U+0008, U+000B, U+000C, U+000E-U+001F.
bool isRemovableControlCharacter(char32_t code);

struct TextRuleResult {
  std::string text;
  // Empty key: nothing to report, and an earlier text message is cleared.
  CatalogueMessage message;
};

// Applies the text rule to edited UTF-8 text.
TextRuleResult sanitizeTextElementText(std::string_view text);

// The names list of the removal message: up to three joined with ", ", otherwise two and ", and {n} more".
std::string controlCharacterList(const std::vector<char32_t>& distinctInOrder);

}  // namespace linewright::document
