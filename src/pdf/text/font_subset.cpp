/*
 * Cuts a TrueType face down to the glyphs a PDF embeds, using the HarfBuzz subsetter. The caller's
 * face is borrowed. The subset input, the subset face and its blob are owned by unique_ptrs with
 * HarfBuzz deleters, so every early return frees them. Glyph ids are retained, hinting is dropped
 * and the tables in DROPPED_TABLES are removed. The result is copied out of the blob before the
 * blob is released.
 */
#include "src/pdf/text/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace linewright::engine::pdf {
namespace {

struct BlobDone {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDone {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDone {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDone>;
using FacePtr = std::unique_ptr<hb_face_t, FaceDone>;
using InputPtr = std::unique_ptr<hb_subset_input_t, InputDone>;

// Tables a PDF viewer never reads from an embedded TrueType program.
constexpr const char* DROPPED_TABLES[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "DSIG",
                                          "STAT", "meta", "morx", "feat", "hdmx", "VDMX", "LTSH", "PCLT",
                                          "gasp", "vhea", "vmtx", "COLR", "CPAL", "SVG ", "sbix", "CBDT",
                                          "CBLC", "EBDT", "EBLC", "EBSC", "cvt ", "fpgm", "prep"};

struct FontDone {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};

// True when HarfBuzz maps every unicodes[i] to glyphs[i], as the text was written.
bool sameNominalGlyphs(hb_face_t* face, const std::vector<std::uint16_t>& glyphs,
                       const std::vector<char32_t>& unicodes) {
  // Lists of different lengths cannot be paired, so the glyph set is used.
  if (glyphs.size() != unicodes.size()) return false;
  std::unique_ptr<hb_font_t, FontDone> font(hb_font_create(face));
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    hb_codepoint_t g = 0;
    // A zero character is never added to the character set, so its glyph can be kept only through
    // the glyph set.
    if (unicodes[i] == 0) return false;
    if (!hb_font_get_nominal_glyph(font.get(), unicodes[i], &g) || g != glyphs[i]) return false;
  }
  return true;
}

}  // namespace

Result<std::vector<std::uint8_t>> subsetTrueType(hb_face_t* face, const std::vector<std::uint16_t>& glyphs,
                                                 const std::vector<char32_t>& unicodes) {
  if (!face) return fail("the font could not be read for subsetting");
  InputPtr input(hb_subset_input_create_or_fail());
  if (!input) return fail("out of memory while subsetting the font");

  hb_set_t* unicodeSet = hb_subset_input_unicode_set(input.get());
  for (char32_t u : unicodes)
    if (u != 0) hb_set_add(unicodeSet, u);
  // Asking by character alone lets the subsetter look up just those characters instead of
  // walking the whole character map; the glyphs are named as well only when its map disagrees.
  if (!sameNominalGlyphs(face, glyphs, unicodes)) {
    hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
    // Glyph 0, the notdef glyph, is always kept when glyphs are named.
    hb_set_add(glyphSet, 0);
    for (std::uint16_t g : glyphs) hb_set_add(glyphSet, g);
  }
  hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : DROPPED_TABLES) hb_set_add(drop, hb_tag_from_string(tag, 4));
  // RETAIN_GIDS keeps each kept glyph at its original id, so glyph codes chosen against the full
  // font stay valid in the subset.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                             HB_SUBSET_FLAGS_NOTDEF_OUTLINE);

  FacePtr subset(hb_subset_or_fail(face, input.get()));
  if (!subset) return fail("the font could not be subset");
  BlobPtr out(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(out.get(), &length);
  if (!data || length == 0) return fail("the font subset is empty");
  // The bytes are copied because the blob belongs to the subset face, which is destroyed on
  // return.
  return std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data),
                                   reinterpret_cast<const std::uint8_t*>(data) + length);
}

}  // namespace linewright::engine::pdf
