#pragma once
// The fonts of one PDF document. Every registration gets its own font dictionary and page
// resource name; registrations of the same TrueType file share one embedded font program, which
// is subset to the glyphs all of them used and written when the document is saved.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/result.h"
#include "src/payload/template_data.h"
#include "src/pdf/text/standard_fonts.h"
#include "src/pdf/writer/pdf_document.h"

namespace linewright::engine::pdf {

class TrueTypeFont;
class StreamDeflater;

// One registration: the font dictionary, its page resource name and how text is encoded for it.
struct FontRef {
  ObjectId object = 0;
  std::string resource;              // "F3"
  int program = -1;                  // index of the embedded program, -1 for a standard font
  SimpleEncoding encoding = SimpleEncoding::WinAnsi;
};

class PdfFonts final : public PdfDocument::Extension {
 public:
  // The document's font set, created on first use.
  static PdfFonts& of(PdfDocument& doc);
  explicit PdfFonts(PdfDocument& doc);
  ~PdfFonts() override;

  // A new unembedded Type 1 dictionary for a standard font (WinAnsiEncoding, or the font's own
  // encoding for Symbol and ZapfDingbats).
  Result<FontRef> addStandardFont(const StandardFont& font);
  // A new Type0 dictionary over the file's embedded program; fails with a one-line reason when
  // the bytes are not a usable TrueType font. `family` names the file in later failures (the
  // first registration's name is kept; empty: the font's PostScript name).
  Result<FontRef> addEmbeddedFont(const Bytes& fontFile, std::string_view family = {});
  // The same for a font already read; registrations of one file share its program.
  FontRef addEmbeddedFont(std::shared_ptr<const TrueTypeFont> font, std::string_view family);

  // The operand of a text-showing operator for `text` in `font`: "(...)" for a standard font,
  // "<gid gid ...>" for an embedded one. Characters without a code or glyph are left out.
  std::string textOperand(const FontRef& font, std::u32string_view text);

  // Records that `glyph` of an embedded font is shown for the characters `text`, for the
  // document's Unicode map. False when the glyph already stands for other characters there, or
  // for none (the caller then says what it shows another way); the glyph is kept in the subset
  // either way.
  bool mapGlyph(const FontRef& font, std::uint16_t glyph, std::u32string_view text);
  // Records that `glyph` stands for no characters of its own (a dot or mark that another glyph of
  // its cluster carries the characters for). False when the map already gives it characters.
  bool silenceGlyph(const FontRef& font, std::uint16_t glyph);
  // Records that `glyph` is shown without saying for which characters.
  void useGlyph(const FontRef& font, std::uint16_t glyph);
  // The embedded font of a registration (null for a standard font).
  const TrueTypeFont* embeddedFont(const FontRef& font) const;

  // Embedded font programs in this document (distinct files).
  std::size_t embeddedProgramCount() const { return m_programs.size(); }

  // Subsets each embedded program to the glyphs shown so far; finish() reuses what is still
  // current. Fails with "Failed to add custom font '{family}': {reason}" when a file cannot be
  // subset, so that a damaged font is named while the page is built, not when it is saved.
  Status subsetPrograms();

  // Writes each embedded program's subset, CIDFont, descriptor, ToUnicode map and Type0 dictionaries.
  Status finish(PdfWriter& writer) override;

 private:
  struct Program;
  static Status subsetProgram(Program& program);
  Status writeProgram(PdfWriter& writer, StreamDeflater& maps, Program& program);

  PdfDocument& m_doc;
  std::vector<std::unique_ptr<Program>> m_programs;
  int programFor(const std::shared_ptr<const TrueTypeFont>& font, std::string_view family);
  std::map<const void*, int> m_programByData;       // the same cached buffer
  std::map<std::uint64_t, int> m_programByContent;  // an equal file read into another buffer
};

// Six upper-case letters naming a subset, derived from the font's name and the kept glyphs.
std::string subsetTag(std::string_view postScriptName, const std::vector<std::uint16_t>& glyphs);

// The ToUnicode CMap text for glyph id -> characters pairs (bfchar blocks of at most 100 entries);
// glyphs with no characters are left out.
std::string toUnicodeCMap(const std::map<std::uint16_t, std::u32string>& glyphToUnicode);

// The /W array text for glyph id -> width pairs, consecutive ids grouped: "[3 [500 600] 9 [250]]".
std::string widthsArray(const std::map<std::uint16_t, int>& widths);

}  // namespace linewright::engine::pdf
