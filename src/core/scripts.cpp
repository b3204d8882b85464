/*
 * Classifies characters by fixed code point ranges. detectScripts decodes the text once and ORs
 * one flag per script over all its characters, and nonLatinWarning turns those flags into the
 * warning line.
 */
#include "src/core/scripts.h"

#include "src/core/text.h"

namespace linewright::engine {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool isArabic(char32_t c) {
  return in(c, 0x0600, 0x06FF) || in(c, 0x0750, 0x077F) || in(c, 0x08A0, 0x08FF) || in(c, 0xFB50, 0xFDFF) ||
         in(c, 0xFE70, 0xFEFF);
}

bool isCyrillic(char32_t c) {
  return in(c, 0x0400, 0x04FF) || in(c, 0x0500, 0x052F) || in(c, 0x2DE0, 0x2DFF) || in(c, 0xA640, 0xA69F);
}

}  // namespace

bool isCjkChar(char32_t c) {
  return in(c, 0x4E00, 0x9FFF) || in(c, 0xAC00, 0xD7AF) || in(c, 0x3400, 0x4DBF) || in(c, 0x3040, 0x30FF);
}

ScriptFlags detectScripts(std::string_view utf8) {
  ScriptFlags flags;
  // decodeUtf8 turns malformed bytes into U+FFFD, which lies in none of the ranges, so they set no
  // flag.
  for (char32_t c : decodeUtf8(utf8)) {
    flags.arabic = flags.arabic || isArabic(c);
    // Detection also takes Extension B, which isCjkChar leaves out, so those characters get the
    // warning but not the CJK baseline.
    flags.cjk = flags.cjk || isCjkChar(c) || in(c, 0x20000, 0x2A6DF);
    flags.cyrillic = flags.cyrillic || isCyrillic(c);
  }
  return flags;
}

std::string nonLatinWarning(const ScriptFlags& flags, std::string_view context) {
  if (!flags.any()) return {};
  std::string list;
  // Joins names with ", "; for example Arabic and Cyrillic give "Arabic, Cyrillic".
  const auto add = [&list](std::string_view name) {
    if (!list.empty()) list += ", ";
    list += name;
  };
  if (flags.arabic) add("Arabic");
  if (flags.cjk) add("CJK (Chinese/Japanese/Korean)");
  if (flags.cyrillic) add("Cyrillic");
  return "Non-Latin characters detected in " + std::string(context) + " text: " + list +
         ". Built-in PDF fonts may not render these characters correctly. Consider implementing custom font "
         "embedding for proper support.";
}

}  // namespace linewright::engine
