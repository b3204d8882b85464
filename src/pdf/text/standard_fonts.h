#pragma once
// The fourteen standard PDF fonts: their PDF names and the one-byte encodings text is written in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "src/core/text.h"

namespace linewright::engine::pdf {

enum class SimpleEncoding { WinAnsi, Symbol, ZapfDingbats };

struct StandardFont {
  std::string_view name;      // the font list's value, e.g. "TimesRoman"
  std::string_view baseFont;  // the PDF name, e.g. "Times-Roman"
  SimpleEncoding encoding;    // WinAnsi for all but Symbol and ZapfDingbats (their built-in ones)
};

// The standard font with exactly this name (letter case included), or nothing.
std::optional<StandardFont> findStandardFont(std::string_view name);

// The byte `ch` is written as in `encoding`, or nothing when the encoding cannot express it.
std::optional<std::uint8_t> encodeChar(SimpleEncoding encoding, char32_t ch);

// The text's bytes in `encoding`; characters the encoding cannot express are left out.
std::string encodeText(SimpleEncoding encoding, std::u32string_view text);

// UTF-8 to Unicode scalar values (src/core/text.h), where the text steps look for it.
using engine::decodeUtf8;

}  // namespace linewright::engine::pdf
