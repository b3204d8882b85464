/*
 * Turns a text element's UTF-8 into a TextLayout. planFor chooses the font plan, putting Helvetica
 * in place of a custom family whose file does not load, and drawnCharacters strips tabs and line
 * breaks. itemizeText then splits the line into segments over a ChainFaces chain that loads each
 * face on first use. When a standard font's encoding covers the text, layOutUnshaped places each
 * character's nominal glyph at its plain advance; otherwise shapeSegment shapes each segment with
 * HarfBuzz, taking the segments in visual order. layoutFace lists each chain face used once in
 * layout.faces, sharedLayout caches finished layouts, and unprintableCharacters repeats only the
 * itemizing.
 */
#include "src/pdf/text/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "src/pdf/text/font_cache.h"
#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"
#include "src/pdf/text/text_itemizer.h"
#include "src/pdf/text/true_type_font.h"

namespace linewright::engine::pdf {
namespace {

// Deleter for BufferPtr, so the HarfBuzz buffer in shapeSegment is destroyed on every return path.
struct BufferDone {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
using BufferPtr = std::unique_ptr<hb_buffer_t, BufferDone>;

// The faces of a chain, each read on first use.
class ChainFaces {
 public:
  // m_fonts starts with one empty slot per chain face, so shared(i) returns null until get(i) has
  // succeeded for that index.
  explicit ChainFaces(std::vector<FontFace> chain) : m_chain(std::move(chain)), m_fonts(m_chain.size()) {}
  int count() const { return static_cast<int>(m_chain.size()); }
  const FontFace& face(int i) const { return m_chain[static_cast<std::size_t>(i)]; }
  // Indices are not range-checked, so callers keep 0 <= i < count(). A failed load leaves the slot
  // empty, so the next call reads the file again.
  Result<const TrueTypeFont*> get(int i) {
    auto& slot = m_fonts[static_cast<std::size_t>(i)];
    if (!slot) {
      auto loaded = loadFontFace(face(i));
      if (!loaded) return fail("Failed to add custom font '" + face(i).family + "': " + loaded.error());
      slot = loaded.value();
    }
    return slot.get();
  }
  std::shared_ptr<const TrueTypeFont> shared(int i) const { return m_fonts[static_cast<std::size_t>(i)]; }
  // The function captures this, so it must not be called after the ChainFaces is gone.
  FaceSource source() {
    return [this](int i) { return get(i); };
  }

 private:
  std::vector<FontFace> m_chain;
  std::vector<std::shared_ptr<const TrueTypeFont>> m_fonts;
};

// The element's text as drawn: tabs and line breaks are not (the line never breaks).
std::u32string drawnCharacters(std::string_view utf8) {
  std::u32string text = decodeUtf8(utf8);
  // Only these three characters are removed; any other control character goes on to itemizing.
  std::erase_if(text, [](char32_t ch) { return ch == U'\t' || ch == U'\n' || ch == U'\r'; });
  return text;
}

// customMissing is set only when Helvetica replaced a custom family; sharedLayout does not cache
// such a layout.
struct Plan {
  FontPlan fonts;
  bool customMissing = false;
};

// loadCustomFont is only tried for a non-standard plan. On failure the Helvetica plan replaces the
// whole chain, but the requested font's label is kept, so warnings still name that font.
Plan planFor(std::string_view fontName) {
  Plan plan{fontPlanFor(fontName)};
  if (!plan.fonts.standard && !loadCustomFont(fontName)) {
    // The family's own file is missing: Helvetica takes its place, as it always has.
    std::string label = plan.fonts.label;
    plan.fonts = fontPlanFor("Helvetica");
    plan.fonts.label = std::move(label);
    plan.customMissing = true;
  }
  return plan;
}

// Maps a chain index to its entry in layout.faces, adding the entry on first use. Example:
// segments using chain faces 2, 0, 2 give layout.faces [face 2, face 0] and run faces 0, 1, 0.
int layoutFace(TextLayout& layout, std::map<int, int>& used, ChainFaces& chain, int chainIndex) {
  if (auto it = used.find(chainIndex); it != used.end()) return it->second;
  const int index = static_cast<int>(layout.faces.size());
  layout.faces.push_back({chain.face(chainIndex), chain.shared(chainIndex)});
  used.emplace(chainIndex, index);
  return index;
}

// The plain layout of a text a standard font shows: each character's glyph at its width.
void layOutUnshaped(TextLayout& layout, const std::vector<TextSegment>& segments, ChainFaces& chain) {
  std::map<int, int> used;
  for (const TextSegment& seg : segments) {
    if (seg.face < 0) continue;
    const TrueTypeFont& font = *chain.shared(seg.face);
    // Converts font units to thousandths of an em: at 2048 units per em, an advance of 1229
    // becomes 1229 * 1000 / 2048 ≈ 600.
    const float scale = 1000.0f / static_cast<float>(font.unitsPerEm());
    LaidRun run;
    run.face = layoutFace(layout, used, chain, seg.face);
    for (std::uint32_t i = seg.begin; i < seg.end; ++i) {
      const std::uint16_t g = font.glyphFor(layout.text[i]);
      // A character this face does not map is skipped here, with no glyph and no cluster recorded.
      if (g == 0) continue;
      const auto at = static_cast<std::uint32_t>(run.glyphs.size());
      const float advance = static_cast<float>(hb_font_get_glyph_h_advance(font.hbFont(), g)) * scale;
      run.glyphs.push_back({g, advance, 0, 0});
      // One glyph per character, so each cluster covers text [i, i+1) and glyphs [at, at+1).
      run.clusters.push_back({i, i + 1, at, at + 1});
      layout.advance += advance;
    }
    // Bidi is off on this path, so every level is 0 and segment order equals drawing order.
    if (!run.glyphs.empty()) layout.runs.push_back(std::move(run));
  }
}

// Shapes one segment with HarfBuzz into a run; characters left as the font's missing glyph go
// to `unprintable`.
LaidRun shapeSegment(const TextLayout& layout, const TextSegment& seg, const TrueTypeFont& font,
                     std::vector<char32_t>& unprintable) {
  BufferPtr buffer(hb_buffer_create());
  hb_buffer_t* b = buffer.get();
  const std::u32string& text = layout.text;
  // The whole line goes in as context, so that joining and kerning see across font changes.
  hb_buffer_add_utf32(b, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                      seg.begin, static_cast<int>(seg.end - seg.begin));
  // Odd levels are shaped right to left; HarfBuzz returns the glyphs in visual order, which is the
  // left-to-right order LaidRun stores.
  hb_buffer_set_direction(b, seg.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(b, seg.script);
  // A fixed language: the process locale must not change what a file prints.
  hb_buffer_set_language(b, hb_language_from_string("und", -1));
  // Joiners, selectors and other default-ignorable characters leave no glyph in the output.
  unsigned flags = HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES;
  // BOT and EOT tell HarfBuzz that the segment reaches the start or end of the line, rather than
  // continuing into context.
  if (seg.begin == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (seg.end == text.size()) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(b, static_cast<hb_buffer_flags_t>(flags));
  // Cluster values stay character indices into the whole line, and all glyphs of one cluster share
  // a value, which the grouping below relies on.
  hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_shape(font.hbFont(), b, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
  // The distinct cluster starts, sorted. A cluster runs to the next larger start, or to seg.end
  // for the last. Example: starts 3, 5, 8 in a segment ending at 10 give [3,5), [5,8) and [8,10).
  std::vector<std::uint32_t> starts;
  for (unsigned i = 0; i < count; ++i) starts.push_back(info[i].cluster);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  const auto clusterEnd = [&](std::uint32_t start) {
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    return next == starts.end() ? seg.end : *next;
  };

  const float scale = 1000.0f / static_cast<float>(font.unitsPerEm());
  LaidRun run;
  run.rightToLeft = seg.level % 2 == 1;
  unsigned i = 0;
  // Consecutive glyphs with the same cluster value form one LaidCluster. Its glyph range counts
  // only the glyphs kept.
  while (i < count) {
    const std::uint32_t start = info[i].cluster;
    LaidCluster cluster{start, clusterEnd(start), static_cast<std::uint32_t>(run.glyphs.size()), 0};
    bool missing = false;
    for (; i < count && info[i].cluster == start; ++i) {
      // Glyph 0 is the font's missing glyph, and ids above 0xFFFF do not fit LaidGlyph's 16-bit
      // field; both are dropped and the cluster is flagged.
      if (info[i].codepoint == 0 || info[i].codepoint > 0xFFFF) {
        missing = true;  // the font's empty box: the character is left out, and named
        continue;
      }
      run.glyphs.push_back({static_cast<std::uint16_t>(info[i].codepoint), static_cast<float>(pos[i].x_advance) * scale,
                            static_cast<float>(pos[i].x_offset) * scale, static_cast<float>(pos[i].y_offset) * scale});
    }
    if (missing) {
      // Only characters of the cluster that this font maps to no glyph are listed. A mapped base
      // with an unmapped mark names only the mark, and ignorables are never listed.
      for (std::uint32_t k = cluster.textBegin; k < cluster.textEnd; ++k) {
        if (!isDefaultIgnorable(text[k]) && font.glyphFor(text[k]) == 0) noteCharacter(unprintable, text[k]);
      }
    }
    cluster.glyphEnd = static_cast<std::uint32_t>(run.glyphs.size());
    // A cluster whose glyphs were all dropped is not recorded, so the remaining clusters keep
    // contiguous glyph ranges.
    if (cluster.glyphEnd > cluster.glyphBegin) run.clusters.push_back(cluster);
  }
  return run;
}

}  // namespace

// Returns the plan's label directly, without the Helvetica check that planFor makes.
std::string fontLabelFor(std::string_view fontName) { return fontPlanFor(fontName).label; }

Result<TextLayout> layoutText(std::string_view fontName, std::string_view utf8) {
  const Plan plan = planFor(fontName);
  TextLayout layout;
  layout.text = drawnCharacters(utf8);
  layout.fontLabel = plan.fonts.label;
  layout.primary = plan.fonts.chain.front();
  layout.customFontMissing = plan.customMissing;
  ChainFaces chain(plan.fonts.chain);

  // The unshaped path needs both a standard font and an encoding covering every drawn character;
  // otherwise even a standard family is shaped, with bidi on.
  const bool standard = plan.fonts.standard && fitsEncoding(plan.fonts.standard->encoding, layout.text);
  // Itemizing loads the faces it tries and adds the characters that no face has to
  // layout.unprintable.
  auto segments = itemizeText(layout.text, chain.count(), chain.source(), !standard, layout.unprintable);
  if (!segments) return fail(segments.error());
  if (standard) {
    layout.standard = plan.fonts.standard;
    layOutUnshaped(layout, *segments, chain);
    return layout;
  }
  std::map<int, int> used;
  // Shaping in visual order makes layout.runs come out left to right as drawn.
  for (std::size_t index : visualOrder(*segments)) {
    const TextSegment& seg = (*segments)[index];
    if (seg.face < 0) continue;
    // get() returns the face loaded earlier or reads it now; a read failure fails the whole
    // layout.
    auto font = chain.get(seg.face);
    if (!font) return fail(font.error());
    LaidRun run = shapeSegment(layout, seg, *font.value(), layout.unprintable);
    // A run whose glyphs were all missing adds no entry to layout.faces.
    if (run.glyphs.empty()) continue;
    run.face = layoutFace(layout, used, chain, seg.face);
    for (const LaidGlyph& g : run.glyphs) layout.advance += g.advance;
    layout.runs.push_back(std::move(run));
  }
  return layout;
}

Result<std::shared_ptr<const TextLayout>> sharedLayout(std::string_view fontName, std::string_view utf8) {
  // The NUL keeps keys apart: font "A" with text "Bc" and font "AB" with text "c" give different
  // keys.
  std::string key(fontName);
  key += '\0';
  key += utf8;
  FontCache& cache = FontCache::instance();
  if (auto found = cache.findLayout(key)) return found;
  auto laid = layoutText(fontName, utf8);
  if (!laid) return fail(laid.error());
  auto shared = std::make_shared<const TextLayout>(std::move(laid).value());
  // A stand-in for a missing family is not kept: the family's file is looked for again next time.
  if (!shared->customFontMissing) cache.storeLayout(key, shared);
  return shared;
}

// Uses the same planning and itemizing as layoutText, but with bidi off and no shaping. It reports
// characters that no face maps, not ones that only shaping would turn into the missing glyph.
Result<std::vector<char32_t>> unprintableCharacters(std::string_view fontName, std::string_view utf8) {
  const Plan plan = planFor(fontName);
  const std::u32string text = drawnCharacters(utf8);
  std::vector<char32_t> unprintable;
  // When the standard font's encoding covers the text, nothing is unprintable.
  if (plan.fonts.standard && fitsEncoding(plan.fonts.standard->encoding, text)) return unprintable;
  ChainFaces chain(plan.fonts.chain);
  auto segments = itemizeText(text, chain.count(), chain.source(), false, unprintable);
  if (!segments) return fail(segments.error());
  return unprintable;
}

std::string codePointList(const std::vector<char32_t>& characters) {
  std::string out;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // The check comes before appending, so at most MAX_LISTED_CHARACTERS codes appear. With 12
    // characters, the tenth is followed by ", …".
    if (i == MAX_LISTED_CHARACTERS) return out + ", …";
    char buf[16];
    // Writes at least four hex digits: U+00E9, U+1F600.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(characters[i]));
    if (i > 0) out += ", ";
    out += buf;
  }
  return out;
}

std::string unprintableWarning(std::string_view fontLabel, const std::vector<char32_t>& characters) {
  if (characters.empty()) return {};
  const std::string count = characters.size() == 1 ? "1 character cannot" : std::to_string(characters.size()) +
                                                                              " characters cannot";
  return count + " be printed in " + std::string(fontLabel) + ": " + codePointList(characters);
}

}  // namespace linewright::engine::pdf
