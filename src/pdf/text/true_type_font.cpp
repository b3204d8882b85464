#include "src/pdf/text/true_type_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H

#include <cctype>
#include <cmath>
#include <mutex>

namespace linewright::engine::pdf {

struct TrueTypeFont::Handles {
  struct LibraryDone {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
  };
  struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
  };
  // Declared first so it is destroyed last: a face must go before its library.
  std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDone> library;
  std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDone> face;
  // FreeType faces are not safe for concurrent calls; the owner may be shared between threads.
  mutable std::mutex mutex;
};

TrueTypeFont::TrueTypeFont(Bytes bytes, std::unique_ptr<Handles> handles)
    : m_bytes(std::move(bytes)), m_handles(std::move(handles)) {}

TrueTypeFont::~TrueTypeFont() = default;

namespace {

int scaled(long value, int unitsPerEm) {
  return static_cast<int>(std::lround(static_cast<double>(value) * 1000.0 / unitsPerEm));
}

std::string cleanName(const char* name) {
  std::string out;
  for (const char* p = name; p && *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (std::isalnum(c) || c == '-') out += static_cast<char>(c);
  }
  return out.empty() ? std::string("Font") : out;
}

}  // namespace

Result<std::shared_ptr<const TrueTypeFont>> TrueTypeFont::load(Bytes bytes) {
  if (!bytes || bytes->empty()) return fail("the font file is empty");
  auto handles = std::make_unique<Handles>();
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return fail("FreeType could not be started");
  handles->library.reset(lib);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0)
    return fail("not a readable font file");
  handles->face.reset(face);
  if (!FT_IS_SFNT(face) || face->units_per_EM == 0) return fail("not a TrueType font");
  FT_ULong glyfLength = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfLength) != 0)
    return fail("the font has no TrueType outlines (glyf table)");
  if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return fail("the font has no Unicode character map");
  }

  std::shared_ptr<TrueTypeFont> font(new TrueTypeFont(std::move(bytes), std::move(handles)));
  const int upem = face->units_per_EM;
  font->m_unitsPerEm = upem;
  FontMetrics& m = font->m_metrics;
  m.bboxLeft = scaled(face->bbox.xMin, upem);
  m.bboxBottom = scaled(face->bbox.yMin, upem);
  m.bboxRight = scaled(face->bbox.xMax, upem);
  m.bboxTop = scaled(face->bbox.yMax, upem);
  m.ascent = scaled(face->ascender, upem);
  m.descent = scaled(face->descender, upem);
  m.capHeight = m.ascent;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->version >= 2 && os2->sCapHeight > 0) m.capHeight = scaled(os2->sCapHeight, upem);
  }
  if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    m.italicAngle = static_cast<double>(post->italicAngle) / 65536.0;
  }
  m.fixedPitch = FT_IS_FIXED_WIDTH(face);
  font->m_postScriptName = cleanName(FT_Get_Postscript_Name(face));
  return std::shared_ptr<const TrueTypeFont>(std::move(font));
}

std::uint16_t TrueTypeFont::glyphFor(char32_t ch) const {
  std::lock_guard lock(m_handles->mutex);
  const FT_UInt glyph = FT_Get_Char_Index(m_handles->face.get(), ch);
  return glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
}

int TrueTypeFont::advanceThousandths(std::uint16_t glyph) const {
  std::lock_guard lock(m_handles->mutex);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(m_handles->face.get(), glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return scaled(advance, m_unitsPerEm);
}

}  // namespace linewright::engine::pdf
