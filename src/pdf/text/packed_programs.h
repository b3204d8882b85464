#pragma once
// Font subsets as they are written into a PDF (cut down and deflated), kept for the process: the
// window's preview builds the page again after every edit, nearly always with the same glyphs of
// the same fonts, and cutting and compressing a font program is most of a text page's build.
// Safe to use from several threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace linewright::engine::pdf {

class TrueTypeFont;

struct PackedProgram {
  std::vector<std::uint8_t> packed;  // the zlib stream of the subset
  std::size_t rawSize = 0;           // the subset's own length (/Length1)
};

// What identifies a subset: the font and the glyphs kept, each with the character whose own
// glyph it is (0 for none), in glyph order.
struct ProgramKey {
  std::shared_ptr<const TrueTypeFont> font;
  std::vector<std::uint16_t> glyphs;
  std::vector<char32_t> unicodes;
  bool operator==(const ProgramKey& o) const {
    return font == o.font && glyphs == o.glyphs && unicodes == o.unicodes;
  }
};

// The program kept for `key`, or null.
std::shared_ptr<const PackedProgram> findPackedProgram(const ProgramKey& key);
// Keeps `program` for `key`. The oldest programs are let go once the kept ones pass
// PACKED_PROGRAMS_BYTES, so a long session holds at most that much.
void keepPackedProgram(ProgramKey key, std::shared_ptr<const PackedProgram> program);
inline constexpr std::size_t PACKED_PROGRAMS_BYTES = 16u << 20;

}  // namespace linewright::engine::pdf
