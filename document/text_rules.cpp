/*
 * Applies the text element rule to edited text and builds the message reporting what changed.
 * sanitizeTextElementText first checks the UTF-16 length against MAX_TEXT_LENGTH. Over the limit,
 * it cuts the text, strips controls and reports only the truncation. Otherwise removeControls
 * drops each control that isRemovableControlCharacter accepts. The message then depends on how
 * many were removed: none, one named by controlCharacterName, or a count with a list from
 * controlCharacterList. englishText fills the {{name}} placeholders of the three catalogue keys.
 */
#include "document/text_rules.h"

#include <algorithm>
#include <array>

#include "document/validation.h"

namespace linewright::document {
namespace {

// Indexed by code point 0x00-0x1F. The empty entries sit at tab, line feed and carriage return,
// which are never removed, so controlCharacterName never returns them.
constexpr std::array<std::string_view, 32> CONTROL_NAMES{
    "NULL",
    "SOH (Start of Heading)",
    "STX (Start of Text)",
    "ETX (End of Text)",
    "EOT (End of Transmission)",
    "ENQ (Enquiry)",
    "ACK (Acknowledge)",
    "BEL (Bell)",
    "BS (Backspace)",
    "",
    "",
    "VT (Vertical Tab)",
    "FF (Form Feed)",
    "",
    "SO (Shift Out)",
    "SI (Shift In)",
    "DLE (Data Link Escape)",
    "DC1 (Device Control 1)",
    "DC2 (Device Control 2)",
    "DC3 (Device Control 3)",
    "DC4 (Device Control 4)",
    "NAK (Negative Acknowledge)",
    "SYN (Synchronous Idle)",
    "ETB (End of Transmission Block)",
    "CAN (Cancel)",
    "EM (End of Medium)",
    "SUB (Substitute)",
    "ESC (Escape)",
    "FS (File Separator)",
    "GS (Group Separator)",
    "RS (Record Separator)",
    "US (Unit Separator)",
};

std::string fill(std::string text, const CatalogueMessage& m) {
  for (const auto& [name, value] : m.params) {
    const std::string mark = "{{" + name + "}}";
    // The search resumes after the inserted value, so a value containing its own mark is not
    // expanded again. For example, {{max}} with 10000 gives "maximum length of 10000 characters".
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// Removes the control characters (all single bytes in UTF-8); returns them in order of occurrence.
std::vector<char32_t> removeControls(std::string& text) {
  std::vector<char32_t> removed;
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so testing single bytes never
    // splits a character.
    if (code < 0x20 && isRemovableControlCharacter(code)) {
      removed.push_back(code);
    } else {
      kept += c;
    }
  }
  // text keeps its original buffer when nothing was removed.
  if (!removed.empty()) text = std::move(kept);
  return removed;
}

}  // namespace

bool isRemovableControlCharacter(char32_t c) { return c <= 0x1F && c != 0x09 && c != 0x0A && c != 0x0D; }

std::string_view controlCharacterName(char32_t c) {
  // CONTROL_NAMES is indexed only after the range check, so code points above 0x1F give an empty
  // view.
  return isRemovableControlCharacter(c) ? CONTROL_NAMES[c] : std::string_view{};
}

std::string controlCharacterList(const std::vector<char32_t>& distinct) {
  std::string out;
  // Three or fewer are all named; four or more show two. For example, five distinct characters
  // give "NULL, BEL (Bell), and 3 more".
  const std::size_t shown = distinct.size() <= 3 ? distinct.size() : 2;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    out += controlCharacterName(distinct[i]);
  }
  if (distinct.size() > 3) out += ", and " + std::to_string(distinct.size() - 2) + " more";
  return out;
}

std::string englishText(const CatalogueMessage& m) {
  if (m.key == "validation.textExceedsMaxLength") {
    return fill("Text exceeds maximum length of {{max}} characters. Truncated.", m);
  }
  if (m.key == "validation.controlCharacterRemoved") {
    return fill("Control character removed ({{char}}) for PDF compatibility.", m);
  }
  if (m.key == "validation.controlCharactersRemoved") {
    return fill("{{count}} control character(s) removed ({{chars}}) for PDF compatibility.", m);
  }
  return {};
}

TextRuleResult sanitizeTextElementText(std::string_view input) {
  TextRuleResult result;
  // A character beyond the BMP counts two units toward MAX_TEXT_LENGTH.
  if (utf16Length(input) > MAX_TEXT_LENGTH) {
    // The cut text is cleaned as well, so no control character ever reaches the document.
    result.text = std::string(utf16Prefix(input, MAX_TEXT_LENGTH));
    // The removed characters are discarded unreported here; the truncation message is the only one
    // given.
    removeControls(result.text);
    result.message = {"validation.textExceedsMaxLength", {{"max", std::to_string(MAX_TEXT_LENGTH)}}};
    return result;
  }
  result.text = std::string(input);
  const auto removed = removeControls(result.text);
  // An empty message key means nothing to report.
  if (removed.empty()) return result;
  if (removed.size() == 1) {
    result.message = {"validation.controlCharacterRemoved", {{"char", std::string(controlCharacterName(removed[0]))}}};
    return result;
  }
  // distinct keeps first-occurrence order while count reports every removal. For example, BEL,
  // NULL, BEL gives count 3 and "BEL (Bell), NULL".
  std::vector<char32_t> distinct;
  for (const char32_t c : removed) {
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  }
  result.message = {"validation.controlCharactersRemoved",
                    {{"count", std::to_string(removed.size())}, {"chars", controlCharacterList(distinct)}}};
  return result;
}

}  // namespace linewright::document
