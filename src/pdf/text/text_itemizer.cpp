#include "src/pdf/text/text_itemizer.h"

#include <fribidi.h>

#include <algorithm>
#include <unordered_set>

#include "src/pdf/text/true_type_font.h"

namespace linewright::engine::pdf {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

hb_unicode_funcs_t* unicode() { return hb_unicode_funcs_get_default(); }

bool isMark(char32_t ch) {
  switch (hb_unicode_general_category(unicode(), ch)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool isRegionalIndicator(char32_t ch) { return in(ch, 0x1F1E6, 0x1F1FF); }
bool isEmojiModifier(char32_t ch) { return in(ch, 0x1F3FB, 0x1F3FF); }

// True when `ch` belongs to the cluster of the character before it: a mark, a joiner or
// selector, an emoji modifier or tag, or anything after a zero-width joiner (emoji sequences).
bool continuesCluster(std::u32string_view text, std::size_t i) {
  const char32_t ch = text[i];
  if (isMark(ch) || isDefaultIgnorable(ch) || isEmojiModifier(ch) || in(ch, 0xE0020, 0xE007F)) return true;
  return i > 0 && text[i - 1] == 0x200D;
}

bool weakScript(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

// A face has a cluster when it has a glyph for each of its characters that needs one.
bool hasAll(const TrueTypeFont& font, std::u32string_view cluster) {
  return std::all_of(cluster.begin(), cluster.end(),
                     [&](char32_t ch) { return isDefaultIgnorable(ch) || font.glyphFor(ch) != 0; });
}

char32_t baseOf(std::u32string_view cluster) {
  for (char32_t ch : cluster)
    if (!isDefaultIgnorable(ch)) return ch;
  return 0;
}

// Bidirectional levels of the characters, the paragraph direction taken from its first strong
// character (left to right when there is none).
std::vector<std::uint8_t> bidiLevels(std::u32string_view text) {
  std::vector<std::uint8_t> levels(text.size(), 0);
  if (text.empty()) return levels;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  const auto n = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> out(text.size());
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, out.data()) == 0) {
    return levels;  // out of memory in FriBidi: draw left to right rather than not at all
  }
  for (std::size_t i = 0; i < text.size(); ++i) levels[i] = static_cast<std::uint8_t>(out[i]);
  return levels;
}

}  // namespace

bool isDefaultIgnorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || in(c, 0x115F, 0x1160) || in(c, 0x17B4, 0x17B5) ||
         in(c, 0x180B, 0x180F) || in(c, 0x200B, 0x200F) || in(c, 0x202A, 0x202E) || in(c, 0x2060, 0x206F) ||
         c == 0x3164 || in(c, 0xFE00, 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || in(c, 0xFFF0, 0xFFF8) ||
         in(c, 0x1BCA0, 0x1BCA3) || in(c, 0x1D173, 0x1D17A) || in(c, 0xE0000, 0xE0FFF);
}

void noteCharacter(std::vector<char32_t>& list, char32_t ch) {
  if (std::find(list.begin(), list.end(), ch) == list.end()) list.push_back(ch);
}

Result<std::vector<TextSegment>> itemizeText(std::u32string_view text, int faceCount, const FaceSource& faces,
                                             bool bidi, std::vector<char32_t>& unprintable) {
  const std::vector<std::uint8_t> levels = bidi ? bidiLevels(text) : std::vector<std::uint8_t>(text.size(), 0);
  std::unordered_set<char32_t> seen(unprintable.begin(), unprintable.end());
  std::vector<TextSegment> segments;
  int previousFace = -1;
  int strongFace = -1;  // the face of the last character of a script of its own
  hb_script_t previousScript = HB_SCRIPT_COMMON;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i + 1;
    // Regional indicators pair up into flags; everything else gathers what continues it.
    if (isRegionalIndicator(text[i]) && end < text.size() && isRegionalIndicator(text[end])) ++end;
    while (end < text.size() && continuesCluster(text, end)) ++end;
    const std::u32string_view cluster = text.substr(i, end - i);
    const char32_t base = baseOf(cluster);
    hb_script_t script = hb_unicode_script(unicode(), base ? base : text[i]);
    const bool weak = weakScript(script);
    if (weak) script = previousScript;

    int face = -1;
    if (base == 0) {
      face = std::max(previousFace, 0);  // only joiners and marks of direction: they draw nothing
    } else {
      // Spaces, digits and punctuation stay in the face of the letters before them (an Arabic
      // space between Arabic words), but not in a symbol face an emoji before them chose.
      if (weak && strongFace >= 0) {
        auto f = faces(strongFace);
        if (!f) return fail(f.error());
        if (hasAll(*f.value(), cluster)) face = strongFace;
      }
      for (int k = 0; face < 0 && k < faceCount; ++k) {
        auto f = faces(k);
        if (!f) return fail(f.error());
        if (hasAll(*f.value(), cluster)) face = k;
      }
      for (int k = 0; face < 0 && k < faceCount; ++k) {
        auto f = faces(k);
        if (!f) return fail(f.error());
        if (f.value()->glyphFor(base) != 0) face = k;
      }
      if (face < 0) {
        for (char32_t ch : cluster)
          if (!isDefaultIgnorable(ch) && seen.insert(ch).second) unprintable.push_back(ch);
      }
    }
    // Characters join the segment before them when face, level and script agree.
    for (std::size_t k = i; k < end; ++k) {
      const std::uint8_t level = levels[k];
      if (!segments.empty() && segments.back().end == k && segments.back().face == face &&
          segments.back().level == level && segments.back().script == script) {
        segments.back().end = static_cast<std::uint32_t>(k + 1);
      } else {
        segments.push_back({static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k + 1), face, level, script});
      }
    }
    if (face >= 0) previousFace = face;
    if (face >= 0 && !weak) strongFace = face;
    previousScript = script;
    i = end;
  }
  // Weak characters at the very start take the script of the first strong one after them.
  if (!segments.empty() && weakScript(segments.front().script)) {
    for (const auto& s : segments) {
      if (!weakScript(s.script)) {
        for (auto& w : segments) {
          if (!weakScript(w.script)) break;
          w.script = s.script;
        }
        break;
      }
    }
  }
  return segments;
}

std::vector<std::size_t> visualOrder(const std::vector<TextSegment>& segments) {
  std::vector<std::size_t> order(segments.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (segments.empty()) return order;
  std::uint8_t highest = 0, lowestOdd = 255;
  for (const auto& s : segments) {
    highest = std::max(highest, s.level);
    if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, s.level);
  }
  // From the highest level down to the lowest odd one, reverse every run of segments at that
  // level or above.
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    std::size_t i = 0;
    while (i < order.size()) {
      if (segments[order[i]].level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < order.size() && segments[order[j]].level >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace linewright::engine::pdf
