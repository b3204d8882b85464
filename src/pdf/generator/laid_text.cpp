#include "src/pdf/generator/laid_text.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <map>

#include "src/pdf/text/pdf_fonts.h"
#include "src/pdf/text/true_type_font.h"
#include "src/pdf/writer/pdf_document.h"
#include "src/pdf/writer/pdf_writer.h"

namespace linewright::engine::pdf {
namespace {

void appendHex4(std::string& out, unsigned v) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += DIGITS[(v >> shift) & 15];
}

// "<FEFF...>": the characters as a UTF-16 text string, written in hex so nothing needs escaping.
std::string utf16TextString(std::u32string_view text) {
  std::string out = "<FEFF";
  for (char32_t ch : text) {
    if (ch >= 0x10000) {
      appendHex4(out, 0xD800 + ((ch - 0x10000) >> 10));
      appendHex4(out, 0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      appendHex4(out, static_cast<unsigned>(ch));
    }
  }
  return out + ">";
}

// One text-showing operator being gathered: glyph strings and adjustments.
class ShowOperator {
 public:
  explicit ShowOperator(std::string& ops) : m_ops(ops) {}
  void glyph(std::uint16_t g) {
    if (!m_inString) {
      m_array += '<';
      m_inString = true;
    }
    appendHex4(m_array, g);
  }
  // Moves the next glyph `thousandths` of an em to the left (a TJ number).
  void adjust(long thousandths) {
    closeString();
    if (!m_array.empty()) m_array += ' ';
    m_array += std::to_string(thousandths) + ' ';
    m_numbers = true;
  }
  void flush() {
    closeString();
    if (m_array.empty()) return;
    if (m_numbers) {
      m_ops += '[' + m_array + "] TJ\n";
    } else {
      m_ops += m_array + " Tj\n";
    }
    m_array.clear();
    m_numbers = false;
  }

 private:
  void closeString() {
    if (m_inString) m_array += '>';
    m_inString = false;
  }
  std::string& m_ops;
  std::string m_array;
  bool m_inString = false;
  bool m_numbers = false;
};

// True when the Unicode map can say what the cluster's glyphs stand for: one glyph per character
// that is that character's own glyph, or else one glyph (the widest, the base letter under its
// dots and marks) carrying all the characters while the others stand for none.
bool mapCluster(PdfFonts& fonts, const FontRef& ref, const TrueTypeFont& font, const LaidRun& run,
                const LaidCluster& c, std::u32string_view chars) {
  const std::size_t glyphs = c.glyphEnd - c.glyphBegin;
  // Within a right-to-left cluster the glyphs stand in the opposite order of the characters.
  const auto glyphFor = [&](std::size_t k) {
    return run.glyphs[run.rightToLeft ? c.glyphEnd - 1 - k : c.glyphBegin + k].glyph;
  };
  bool ownGlyphs = glyphs == chars.size() && glyphs > 1;
  for (std::size_t k = 0; ownGlyphs && k < glyphs; ++k) ownGlyphs = font.glyphFor(chars[k]) == glyphFor(k);
  if (ownGlyphs) {
    bool all = true;
    for (std::size_t k = 0; k < glyphs; ++k) all = fonts.mapGlyph(ref, glyphFor(k), chars.substr(k, 1)) && all;
    return all;
  }
  std::uint32_t carrier = c.glyphBegin;
  for (std::uint32_t k = c.glyphBegin; k < c.glyphEnd; ++k)
    if (run.glyphs[k].advance > run.glyphs[carrier].advance) carrier = k;
  bool all = fonts.mapGlyph(ref, run.glyphs[carrier].glyph, chars);
  for (std::uint32_t k = c.glyphBegin; k < c.glyphEnd; ++k)
    if (k != carrier) all = fonts.silenceGlyph(ref, run.glyphs[k].glyph) && all;
  return all;
}

}  // namespace

void showLaidText(PdfDocument& doc, const TextLayout& layout, double fontSizePt, const std::string& position,
                  const LaidFace& emptyFace, std::string& ops) {
  PdfFonts& fonts = PdfFonts::of(doc);
  const std::string size = pdfNumber(fontSizePt);
  std::map<int, FontRef> refs;
  bool positioned = false;
  const auto select = [&](const FontRef& ref) {
    ops += '/' + ref.resource + ' ' + size + " Tf\n";
    if (!positioned) ops += position + '\n';
    positioned = true;
  };
  if (layout.runs.empty()) {
    select(fonts.addEmbeddedFont(emptyFace.font, emptyFace.face.family));
    ops += "<> Tj\n";
    return;
  }

  ShowOperator show(ops);
  double pdfPen = 0;   // where the PDF's own widths and the written adjustments put the pen
  double truePen = 0;  // where the layout puts it
  float rise = 0;
  int current = -1;
  for (const LaidRun& run : layout.runs) {
    auto found = refs.find(run.face);
    if (found == refs.end()) {
      const LaidFace& face = layout.faces[static_cast<std::size_t>(run.face)];
      found = refs.emplace(run.face, fonts.addEmbeddedFont(face.font, face.face.family)).first;
    }
    const FontRef& ref = found->second;
    const TrueTypeFont& font = *layout.faces[static_cast<std::size_t>(run.face)].font;
    if (run.face != current) {
      show.flush();
      select(ref);
      current = run.face;
    }
    for (const LaidCluster& c : run.clusters) {
      const std::u32string_view chars = std::u32string_view(layout.text).substr(c.textBegin, c.textEnd - c.textBegin);
      const bool mapped = mapCluster(fonts, ref, font, run, c, chars);
      if (!mapped) {
        show.flush();
        ops += "/Span << /ActualText " + utf16TextString(chars) + " >> BDC\n";
      }
      // Where each glyph of the cluster goes; the widest (its base letter) is drawn first and its
      // dots and marks after it, so that a reader meets the letter before what sits on it.
      std::vector<std::pair<std::uint32_t, double>> placed;
      std::uint32_t carrier = c.glyphBegin;
      for (std::uint32_t k = c.glyphBegin; k < c.glyphEnd; ++k) {
        placed.emplace_back(k, truePen + run.glyphs[k].xOffset);
        truePen += run.glyphs[k].advance;
        if (run.glyphs[k].advance > run.glyphs[carrier].advance) carrier = k;
      }
      std::stable_partition(placed.begin(), placed.end(), [&](const auto& p) { return p.first == carrier; });
      for (const auto& [k, x] : placed) {
        const LaidGlyph& g = run.glyphs[k];
        if (!mapped) fonts.useGlyph(ref, g.glyph);
        const double gap = x - pdfPen;
        if (std::abs(gap) >= MAX_PEN_ERROR) {
          const long step = std::lround(gap);
          show.adjust(-step);
          pdfPen += static_cast<double>(step);
        }
        if (g.yOffset != rise) {
          show.flush();
          rise = g.yOffset;
          ops += pdfNumber(rise / 1000.0 * fontSizePt) + " Ts\n";
        }
        show.glyph(g.glyph);
        pdfPen += font.advanceThousandths(g.glyph);
      }
      if (!mapped) {
        show.flush();
        ops += "EMC\n";
      }
    }
  }
  show.flush();
  if (rise != 0) ops += "0 Ts\n";
}

}  // namespace linewright::engine::pdf
