#pragma once
// A TrueType font read with HarfBuzz: character-to-glyph mapping, advances and the values a
// PDF font descriptor needs. The HarfBuzz blob, face and font have RAII owners inside; once
// loaded, every query is safe from several threads.

#include <cstdint>
#include <memory>
#include <string>

#include "src/core/result.h"
#include "src/payload/template_data.h"

struct hb_face_t;
struct hb_font_t;

namespace linewright::engine::pdf {

// Font-wide values in thousandths of an em, as a PDF font descriptor takes them.
struct FontMetrics {
  int bboxLeft = 0, bboxBottom = 0, bboxRight = 0, bboxTop = 0;
  int ascent = 0;
  int descent = 0;     // negative below the baseline
  int capHeight = 0;
  double italicAngle = 0;  // degrees, counter-clockwise from vertical
  bool fixedPitch = false;
};

class TrueTypeFont {
 public:
  // Fails with a one-line reason when the bytes are not a TrueType-outline font.
  static Result<std::shared_ptr<const TrueTypeFont>> load(Bytes bytes);
  ~TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;

  // The glyph id for a Unicode scalar value; 0 when the font has none.
  std::uint16_t glyphFor(char32_t ch) const;
  // The advance width of `glyph` in thousandths of an em, rounded; 0 for an unknown glyph.
  int advanceThousandths(std::uint16_t glyph) const;
  const FontMetrics& metrics() const { return m_metrics; }
  // The PostScript name, reduced to letters, digits and '-' (never empty).
  const std::string& postScriptName() const { return m_postScriptName; }
  const Bytes& bytes() const { return m_bytes; }
  // The HarfBuzz face over bytes(), for the subsetter; lives as long as this object.
  hb_face_t* face() const;
  // The HarfBuzz font over face(), scaled in font units, for shaping; lives as long as this object.
  hb_font_t* hbFont() const;
  int unitsPerEm() const { return m_unitsPerEm; }

 private:
  struct Handles;
  TrueTypeFont(Bytes bytes, std::unique_ptr<Handles> handles);
  Bytes m_bytes;
  std::unique_ptr<Handles> m_handles;
  FontMetrics m_metrics;
  std::string m_postScriptName;
  int m_unitsPerEm = 1000;
};

}  // namespace linewright::engine::pdf
