/*
 * Reads a TrueType font from bytes with HarfBuzz and collects what a PDF font descriptor needs.
 * load() builds the blob, face and font in a Handles object and rejects fonts without a sound head
 * table, glyf and loca outlines, or a cmap. It then makes the face and font immutable and fills
 * FontMetrics in thousandths of an em from the head, hhea, OS/2 and post tables, read through the
 * bounds-checked Table class. The blob reads the bytes in place, so the object keeps those bytes
 * alongside the handles.
 */
#include "src/pdf/text/true_type_font.h"

#include <hb-ot.h>
#include <hb.h>

#include <cctype>
#include <cmath>

namespace linewright::engine::pdf {

struct TrueTypeFont::Handles {
  struct BlobDone {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
  };
  struct FaceDone {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
  };
  struct FontDone {
    void operator()(hb_font_t* f) const { hb_font_destroy(f); }
  };
  // Declared in creation order, so the font goes first and the blob last.
  std::unique_ptr<hb_blob_t, BlobDone> blob;
  std::unique_ptr<hb_face_t, FaceDone> face;
  std::unique_ptr<hb_font_t, FontDone> font;
};

TrueTypeFont::TrueTypeFont(Bytes bytes, std::unique_ptr<Handles> handles)
    : m_bytes(std::move(bytes)), m_handles(std::move(handles)) {}

TrueTypeFont::~TrueTypeFont() = default;

hb_face_t* TrueTypeFont::face() const { return m_handles->face.get(); }
hb_font_t* TrueTypeFont::hbFont() const { return m_handles->font.get(); }

namespace {

// Turns a four-letter literal such as "head" into a table tag; the array's fifth char is the
// terminating NUL.
constexpr hb_tag_t tag(const char (&t)[5]) { return HB_TAG(t[0], t[1], t[2], t[3]); }

// The raw bytes of one table; empty when the font has none.
class Table {
 public:
  // hb_face_reference_table gives an empty blob for a missing table, so size() is then 0. Copying
  // is deleted so the blob is destroyed exactly once.
  Table(hb_face_t* face, hb_tag_t t) : m_blob(hb_face_reference_table(face, t)) {
    m_data = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(m_blob, &m_size));
  }
  ~Table() { hb_blob_destroy(m_blob); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  unsigned size() const { return m_data ? m_size : 0; }
  // Big-endian values at `offset`; 0 past the end.
  int s16(unsigned offset) const { return static_cast<std::int16_t>(u16(offset)); }
  // Reads that would pass the end return 0 instead of touching memory, so a short or missing table
  // yields zeros, which load() treats as absent.
  unsigned u16(unsigned offset) const {
    return offset + 2 <= size() ? (m_data[offset] << 8 | m_data[offset + 1]) : 0;
  }
  std::int32_t s32(unsigned offset) const {
    return offset + 4 <= size() ? static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(offset)) << 16 | u16(offset + 2))
                                : 0;
  }

 private:
  hb_blob_t* m_blob;
  const std::uint8_t* m_data = nullptr;
  unsigned m_size = 0;
};

// Rounds to nearest, with halves away from zero: 1229 units at 2048 per em give 600. upem is at
// least 16 after load()'s checks.
int scaled(long value, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(value) * 1000.0 / unitsPerEm));
}

// Keeps only letters, digits and '-', dropping spaces and punctuation; an empty result becomes
// "Font".
std::string cleanName(const std::string& name) {
  std::string out;
  for (unsigned char c : name)
    if (std::isalnum(c) || c == '-') out += static_cast<char>(c);
  return out.empty() ? std::string("Font") : out;
}

// A font without a PostScript name gives an empty string, which cleanName turns into "Font".
std::string postScriptNameOf(hb_face_t* face) {
  char buf[128];
  unsigned len = sizeof buf;
  if (hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, buf) == 0) return {};
  return std::string(buf, len);
}

}  // namespace

Result<std::shared_ptr<const TrueTypeFont>> TrueTypeFont::load(Bytes bytes) {
  if (!bytes || bytes->empty()) return fail("the font file is empty");
  auto h = std::make_unique<Handles>();
  // READONLY with no destroy callback means the blob reads the caller's bytes in place. m_bytes is
  // declared before m_handles, so the bytes outlive the blob.
  h->blob.reset(hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes->data()),
                                       static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  if (!h->blob) return fail("not a readable font file");
  h->face.reset(hb_face_create(h->blob.get(), 0));
  hb_face_t* face = h->face.get();
  const Table head(face, tag("head"));
  // unitsPerEm is the 16-bit value at offset 18 of head. It is read before the size check, but a
  // short table yields 0, which the range check rejects.
  const int upem = static_cast<int>(head.u16(18));
  // A full head table is 54 bytes, and 16..16384 is the range TrueType allows for unitsPerEm.
  if (hb_face_get_glyph_count(face) == 0 || head.size() < 54 || upem < 16 || upem > 16384)
    return fail("not a readable font file");
  // Only fonts with glyf outlines pass, so CFF-based OpenType fonts fail here.
  if (Table(face, tag("glyf")).size() == 0 || Table(face, tag("loca")).size() == 0)
    return fail("the font has no TrueType outlines (glyf table)");
  if (Table(face, tag("cmap")).size() == 0) return fail("the font has no Unicode character map");
  h->font.reset(hb_font_create(face));  // scaled in font units
  // Shared by every build and the window from now on: nothing may change it any more.
  hb_face_make_immutable(face);
  hb_font_make_immutable(h->font.get());

  std::shared_ptr<TrueTypeFont> font(new TrueTypeFont(std::move(bytes), std::move(h)));
  font->m_unitsPerEm = upem;
  FontMetrics& m = font->m_metrics;
  m.bboxLeft = scaled(head.s16(36), upem);
  m.bboxBottom = scaled(head.s16(38), upem);
  m.bboxRight = scaled(head.s16(40), upem);
  m.bboxTop = scaled(head.s16(42), upem);
  const Table hhea(face, tag("hhea"));
  const Table os2(face, tag("OS/2"));
  // The horizontal header's values, as most viewers lay lines out; OS/2 when they are missing.
  m.ascent = scaled(hhea.s16(4) != 0 ? hhea.s16(4) : os2.s16(68), upem);
  m.descent = scaled(hhea.s16(6) != 0 ? hhea.s16(6) : os2.s16(70), upem);
  m.capHeight = m.ascent;
  // sCapHeight at offset 88 exists only from OS/2 version 2; otherwise the cap height is taken as
  // the ascent.
  if (os2.u16(0) >= 2 && os2.s16(88) > 0) m.capHeight = scaled(os2.s16(88), upem);
  const Table post(face, tag("post"));
  // italicAngle is 16.16 fixed point: bytes FF F4 80 00 give -753664 / 65536 = -11.5 degrees.
  // isFixedPitch is the 32-bit value at offset 12.
  m.italicAngle = static_cast<double>(post.s32(4)) / 65536.0;
  m.fixedPitch = post.s32(12) != 0;
  font->m_postScriptName = cleanName(postScriptNameOf(face));
  return std::shared_ptr<const TrueTypeFont>(std::move(font));
}

std::uint16_t TrueTypeFont::glyphFor(char32_t ch) const {
  hb_codepoint_t glyph = 0;
  // Ids above 0xFFFF are reported as missing, since they do not fit the 16-bit return type.
  if (!hb_font_get_nominal_glyph(m_handles->font.get(), ch, &glyph) || glyph > 0xFFFF) return 0;
  return static_cast<std::uint16_t>(glyph);
}

int TrueTypeFont::advanceThousandths(std::uint16_t glyph) const {
  // hbFont is at font-unit scale, so the advance comes in font units and scaled() converts it to
  // thousandths.
  return scaled(hb_font_get_glyph_h_advance(m_handles->font.get(), glyph), m_unitsPerEm);
}

}  // namespace linewright::engine::pdf
