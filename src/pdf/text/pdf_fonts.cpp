/*
 * Registers the fonts of one PdfDocument and writes their objects when it is saved. A standard
 * font becomes a Type 1 dictionary at once. Each embedded registration gets its own reserved Type0
 * id, and registrations of the same file share one Program, found first by buffer address and then
 * by a content hash confirmed by comparing the whole file. Text and shaping steps record in the
 * Program which glyphs are shown and which characters each one stands for. subsetPrograms and
 * finish then cut each program to those glyphs, reusing the process-wide packed cache, and fill
 * the reserved objects.
 */
#include "src/pdf/text/pdf_fonts.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "src/pdf/text/font_subset.h"
#include "src/pdf/text/packed_programs.h"
#include "src/pdf/writer/stream_deflater.h"
#include "src/pdf/text/true_type_font.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {

// One embedded font file shared by all of its registrations; its object ids are reserved when it
// is created and filled only by writeProgram.
struct PdfFonts::Program {
  std::shared_ptr<const TrueTypeFont> font;
  std::string family;                      // the name failures give the file
  // Ordered by glyph id, so the subset key, the /W array and the ToUnicode blocks built from it
  // all come out in ascending id order.
  std::map<std::uint16_t, std::u32string> used;  // glyph id -> the characters it stands for ("": not said)
  std::set<std::uint16_t> silent;                 // glyphs that must stand for no characters
  std::shared_ptr<const PackedProgram> subset;  // the font program cut down to `used`, deflated...
  std::size_t subsetCovers = 0;            // ...as it was at this many glyphs (`used` only grows)
  bool subsetDone = false;
  std::vector<ObjectId> type0;             // one dictionary per registration
  ObjectId cidFont = 0, descriptor = 0, fontFile = 0, toUnicode = 0;
};

namespace {

// The name under which the document stores this extension, so that of() finds the same instance
// again.
constexpr std::string_view EXTENSION_KEY = "linewright.fonts";
// The fastest levels (1 to 3 share zlib's fast matcher): font subsets are mostly outlines and
// zero-filled runs. Level 3 keeps a page of mixed scripts about one per cent smaller than level
// 1 at nearly the same speed; the lazy levels above save another four per cent for several
// times the build time.
constexpr int FONT_STREAM_LEVEL = 3;

// 64-bit FNV-1a over the bytes; passing a previous result as `h` continues one hash across several
// pieces, as subsetTag does once per glyph.
std::uint64_t fnv1a(const std::uint8_t* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
  for (std::size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Declared ahead because appendUtf16Hex calls it before its definition.
void appendHex4(std::string& out, unsigned v);

// Writes `ch` as UTF-16 code units, four hex digits each; above U+FFFF a surrogate pair is
// written: U+1F600 gives v = 0xF600, then units D83D and DE00.
void appendUtf16Hex(std::string& out, char32_t ch) {
  const auto unit = [&](unsigned u) { appendHex4(out, u); };
  if (ch >= 0x10000) {
    const char32_t v = ch - 0x10000;
    unit(0xD800 + (v >> 10));
    unit(0xDC00 + (v & 0x3FF));
  } else {
    unit(static_cast<unsigned>(ch));
  }
}

// Writes only the low 16 bits, most significant digit first: 0x1F4 becomes "01F4".
void appendHex4(std::string& out, unsigned v) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  out += DIGITS[(v >> 12) & 15];
  out += DIGITS[(v >> 8) & 15];
  out += DIGITS[(v >> 4) & 15];
  out += DIGITS[v & 15];
}

std::string glyphHex(std::uint16_t g) {
  std::string out;
  appendHex4(out, g);
  return out;
}

std::span<const std::uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// Returns the extension already stored under EXTENSION_KEY; otherwise it makes one and passes its
// ownership to the document.
PdfFonts& PdfFonts::of(PdfDocument& doc) {
  if (auto* ext = doc.extension(EXTENSION_KEY)) return static_cast<PdfFonts&>(*ext);
  return static_cast<PdfFonts&>(doc.addExtension(std::string(EXTENSION_KEY), std::make_unique<PdfFonts>(doc)));
}

PdfFonts::PdfFonts(PdfDocument& doc) : m_doc(doc) {}
PdfFonts::~PdfFonts() = default;

// The dictionary is written immediately and `program` stays -1, so textOperand encodes this font's
// text as one-byte codes and no glyphs are recorded.
Result<FontRef> PdfFonts::addStandardFont(const StandardFont& font) {
  std::string dict = "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(font.baseFont);
  if (font.encoding == SimpleEncoding::WinAnsi) dict += " /Encoding /WinAnsiEncoding";
  dict += " >>";
  FontRef ref;
  ref.object = m_doc.writer().add(std::move(dict));
  ref.resource = m_doc.fontResource(ref.object);
  ref.encoding = font.encoding;
  return ref;
}

int PdfFonts::programFor(const std::shared_ptr<const TrueTypeFont>& font, std::string_view family) {
  const Bytes& file = font->bytes();
  // Fast path: a buffer seen before maps straight to its program without any hashing.
  if (auto it = m_programByData.find(file->data()); it != m_programByData.end()) return it->second;
  int index = -1;
  // The size and the table directory tell fonts apart cheaply; equal keys are compared in full.
  const std::uint64_t key = fnv1a(file->data(), std::min<std::size_t>(file->size(), 1024)) ^
                            (static_cast<std::uint64_t>(file->size()) << 1);
  // A hash match is only a candidate; the two whole files must be equal. When keys collide on
  // different contents, a new program is made and emplace leaves the earlier index under that key.
  if (auto c = m_programByContent.find(key);
      c != m_programByContent.end() && *m_programs[c->second]->font->bytes() == *file) {
    index = c->second;
  } else {
    // The four shared objects are reserved now so their ids are fixed before any page refers to
    // them; writeProgram fills them at save time.
    auto program = std::make_unique<Program>();
    program->font = font;
    // The first registration's family is kept for all later failures on this program; an empty
    // family falls back to the PostScript name.
    program->family = family.empty() ? program->font->postScriptName() : std::string(family);
    PdfWriter& w = m_doc.writer();
    program->cidFont = w.reserve();
    program->descriptor = w.reserve();
    program->fontFile = w.reserve();
    program->toUnicode = w.reserve();
    index = static_cast<int>(m_programs.size());
    m_programs.push_back(std::move(program));
    m_programByContent.emplace(key, index);
  }
  // Recorded for the buffer in either branch, so later registrations from it take the fast path.
  m_programByData.emplace(file->data(), index);
  return index;
}

Result<FontRef> PdfFonts::addEmbeddedFont(const Bytes& fontFile, std::string_view family) {
  // A null or empty buffer fails before any parsing is attempted.
  if (!fontFile || fontFile->empty()) return fail("the font file is empty");
  // Only an unknown buffer is parsed; a known one reuses the font already loaded from it, so
  // programFor finds its program by address.
  if (m_programByData.find(fontFile->data()) == m_programByData.end()) {
    auto loaded = TrueTypeFont::load(fontFile);
    if (!loaded) return fail(loaded.error());
    return addEmbeddedFont(std::move(loaded).value(), family);
  }
  const int index = m_programByData.at(fontFile->data());
  return addEmbeddedFont(m_programs[static_cast<std::size_t>(index)]->font, family);
}

FontRef PdfFonts::addEmbeddedFont(std::shared_ptr<const TrueTypeFont> font, std::string_view family) {
  const int index = programFor(font, family);
  FontRef ref;
  // Every registration gets a new Type0 id and resource name, even for a font already registered;
  // writeProgram gives all of them the same dictionary.
  ref.object = m_doc.writer().reserve();
  ref.resource = m_doc.fontResource(ref.object);
  ref.program = index;
  m_programs[static_cast<std::size_t>(index)]->type0.push_back(ref.object);
  return ref;
}

std::string PdfFonts::textOperand(const FontRef& font, std::u32string_view text) {
  // Standard font: characters its one-byte encoding cannot express are dropped by encodeText.
  if (font.program < 0) return pdfLiteral(encodeText(font.encoding, text));
  Program& p = *m_programs.at(static_cast<std::size_t>(font.program));
  std::string hex = "<";
  hex.reserve(text.size() * 4 + 2);
  for (char32_t ch : text) {
    // Glyph 0 means the font has no glyph for the character, and it is left out rather than drawn
    // as notdef.
    const std::uint16_t g = p.font->glyphFor(ch);
    if (g == 0) continue;
    // emplace keeps whatever was recorded first for this glyph, so a later character never
    // replaces it here.
    p.used.emplace(g, std::u32string(1, ch));
    appendHex4(hex, g);
  }
  return hex + ">";
}

bool PdfFonts::mapGlyph(const FontRef& font, std::uint16_t glyph, std::u32string_view text) {
  Program& p = *m_programs.at(static_cast<std::size_t>(font.program));
  // A silenced glyph keeps standing for no characters, so mapping it fails.
  if (p.silent.count(glyph)) return false;
  auto [it, added] = p.used.emplace(glyph, text);
  // A new glyph, or the same characters again, succeeds. Different characters already recorded
  // conflict, while an empty entry from useGlyph is filled in.
  if (added || it->second == text) return true;
  if (!it->second.empty()) return false;
  it->second = text;
  return true;
}

bool PdfFonts::silenceGlyph(const FontRef& font, std::uint16_t glyph) {
  Program& p = *m_programs.at(static_cast<std::size_t>(font.program));
  // An unseen glyph enters the subset with no characters; one that already has characters cannot
  // be silenced.
  auto [it, added] = p.used.emplace(glyph, std::u32string());
  if (!it->second.empty()) return false;
  p.silent.insert(glyph);
  return true;
}

void PdfFonts::useGlyph(const FontRef& font, std::uint16_t glyph) {
  // Adds the glyph to the subset with no characters; an existing entry, mapped or not, is left as
  // it is.
  m_programs.at(static_cast<std::size_t>(font.program))->used.emplace(glyph, std::u32string());
}

const TrueTypeFont* PdfFonts::embeddedFont(const FontRef& font) const {
  return font.program < 0 ? nullptr : m_programs.at(static_cast<std::size_t>(font.program))->font.get();
}

// Stops at the first program that fails; later programs stay unsubset until finish reaches them.
Status PdfFonts::subsetPrograms() {
  for (auto& program : m_programs) {
    if (Status st = subsetProgram(*program); !st) return st;
  }
  return {};
}

Status PdfFonts::subsetProgram(Program& p) {
  // `used` only grows, so an unchanged count means an unchanged glyph set and the subset made
  // before is still current.
  if (p.subsetDone && p.subsetCovers == p.used.size()) return {};
  ProgramKey key{p.font, {}, {}};
  for (const auto& [g, text] : p.used) {
    key.glyphs.push_back(g);
    // Only a character whose own glyph this is keeps its place in the subset's character map.
    key.unicodes.push_back(text.size() == 1 && p.font->glyphFor(text[0]) == g ? text[0] : 0);
  }
  // On a hit the packed program is shared with other documents; on a miss the subset is made,
  // deflated and offered to the cache.
  auto kept = findPackedProgram(key);
  if (!kept) {
    auto subset = subsetTrueType(p.font->face(), key.glyphs, key.unicodes);
    // Fails as "Failed to add custom font '{family}': {reason}", naming the family kept from the
    // first registration.
    if (!subset) return fail("Failed to add custom font '" + p.family + "': " + subset.error());
    StreamDeflater deflater(FONT_STREAM_LEVEL);
    auto packed = deflater.compress(subset.value());
    if (!packed) return fail(p.font->postScriptName() + ": " + packed.error());
    // rawSize is the subset's length before deflating, written later as /Length1.
    kept = std::make_shared<const PackedProgram>(PackedProgram{std::move(packed).value(), subset->size()});
    keepPackedProgram(std::move(key), kept);
  }
  p.subset = std::move(kept);
  p.subsetCovers = p.used.size();
  p.subsetDone = true;
  return {};
}

Status PdfFonts::finish(PdfWriter& writer) {
  if (m_programs.empty()) return {};
  // The Unicode maps are small text: the smallest level costs nothing to speak of.
  StreamDeflater maps(9);
  for (auto& program : m_programs) {
    if (Status st = writeProgram(writer, maps, *program); !st) return st;
  }
  return {};
}

Status PdfFonts::writeProgram(PdfWriter& writer, StreamDeflater& maps, Program& p) {
  // Subsets again only when glyphs were shown since the last subsetPrograms.
  if (Status st = subsetProgram(p); !st) return st;
  // Both lists come from the ordered `used` map, so ids are ascending and match the subset's
  // glyphs.
  std::vector<std::uint16_t> glyphs;
  std::map<std::uint16_t, int> widths;
  for (const auto& [g, text] : p.used) {
    glyphs.push_back(g);
    widths.emplace(g, p.font->advanceThousandths(g));
  }

  // The tag depends only on the name and the glyph list, so the same subset gets the same
  // "TAG+Name" every time it is built.
  const std::string baseFont = subsetTag(p.font->postScriptName(), glyphs) + "+" + p.font->postScriptName();
  const FontMetrics& m = p.font->metrics();
  const auto ref = [](ObjectId id) { return std::to_string(id) + " 0 R"; };

  // The bytes are already deflated, so the writer adds no filter of its own and /Filter names the
  // compression already applied.
  writer.setStream(p.fontFile, "/Filter /FlateDecode /Length1 " + std::to_string(p.subset->rawSize), p.subset->packed,
                   StreamFilter::None);
  // An italic, proportional font gives 4 | 64 = 68; a fixed-pitch upright one gives 4 | 1 = 5.
  int flags = 4;  // symbolic: the glyphs are reached by id, not through a standard encoding
  if (m.fixedPitch) flags |= 1;
  if (m.italicAngle != 0) flags |= 64;
  writer.set(p.descriptor, "<< /Type /FontDescriptor /FontName /" + baseFont + " /Flags " + std::to_string(flags) +
                               " /FontBBox [" + std::to_string(m.bboxLeft) + ' ' + std::to_string(m.bboxBottom) + ' ' +
                               std::to_string(m.bboxRight) + ' ' + std::to_string(m.bboxTop) + "] /ItalicAngle " +
                               pdfNumber(m.italicAngle) + " /Ascent " + std::to_string(m.ascent) + " /Descent " +
                               std::to_string(m.descent) + " /CapHeight " + std::to_string(m.capHeight) +
                               " /StemV 80 /FontFile2 " + ref(p.fontFile) + " >>");
  // Identity CIDToGIDMap makes the codes in the text the glyph ids themselves, which holds because
  // textOperand writes glyph ids and the subset keeps them at their original ids.
  writer.set(p.cidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseFont +
                            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                            " /FontDescriptor " + ref(p.descriptor) + " /DW 1000 /W " + widthsArray(widths) +
                            " /CIDToGIDMap /Identity >>");
  // Glyphs with no characters are left out of the map.
  const std::string cmap = toUnicodeCMap(p.used);
  auto packedMap = maps.compress(asBytes(cmap));
  if (!packedMap) return fail(p.font->postScriptName() + ": " + packedMap.error());
  writer.setStream(p.toUnicode, "/Filter /FlateDecode", *packedMap, StreamFilter::None);
  // Every registration of this file gets the same dictionary text, differing only in its own
  // object id.
  for (ObjectId id : p.type0) {
    writer.set(id, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding /Identity-H /DescendantFonts [" +
                       ref(p.cidFont) + "] /ToUnicode " + ref(p.toUnicode) + " >>");
  }
  return {};
}

// Hashes the name, then each glyph id as two big-endian bytes, and reads the hash as base-26
// digits, lowest first, one letter per digit.
std::string subsetTag(std::string_view postScriptName, const std::vector<std::uint16_t>& glyphs) {
  std::uint64_t h = fnv1a(reinterpret_cast<const std::uint8_t*>(postScriptName.data()), postScriptName.size());
  for (std::uint16_t g : glyphs) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(g >> 8), static_cast<std::uint8_t>(g & 0xFF)};
    h = fnv1a(b, 2, h);
  }
  // Six letters use only the hash modulo 26^6, about 3.1e8 values; the 'A' fill is overwritten in
  // every position.
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag;
}

std::string toUnicodeCMap(const std::map<std::uint16_t, std::u32string>& glyphToUnicode) {
  std::string out =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Emits bfchar blocks of up to 100 entries; glyphs with empty text are skipped and not counted,
  // so one block can span more than 100 map entries.
  auto it = glyphToUnicode.begin();
  while (it != glyphToUnicode.end()) {
    std::size_t n = 0;
    std::string block;
    for (; it != glyphToUnicode.end() && n < 100; ++it) {
      if (it->second.empty()) continue;
      block += '<' + glyphHex(it->first) + "> <";
      for (char32_t ch : it->second) appendUtf16Hex(block, ch);
      block += ">\n";
      ++n;
    }
    // A pass that met only empty entries writes no block, since PDF readers expect a positive
    // count.
    if (n > 0) out += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
  }
  out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return out;
}

// Runs of consecutive ids share one bracket: {3:500, 4:600, 9:250} gives "[3 [500 600] 9 [250]]".
std::string widthsArray(const std::map<std::uint16_t, int>& widths) {
  std::string out = "[";
  // Starting at -2 means glyph 0 never counts as following a previous id, since -2 + 1 is -1.
  int previous = -2;
  for (const auto& [g, w] : widths) {
    if (static_cast<int>(g) == previous + 1) {
      out += ' ';
    } else {
      if (previous >= 0) out += "] ";
      out += std::to_string(g) + " [";
    }
    out += std::to_string(w);
    previous = g;
  }
  // Closes the last open run; an empty map yields just "[]".
  if (previous >= 0) out += ']';
  return out + "]";
}

}  // namespace linewright::engine::pdf
