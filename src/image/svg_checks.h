#pragma once
// Reading SVG text before Qt draws it. Drawings come from template files (vector logos, pictures
// and logos saved as SVG), so they must not reach outside themselves: Qt's SVG renderer would
// otherwise read the files a drawing names and draw them into the page. Without a graphical
// application a drawing must not hold text either, as Qt's font database would abort the process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/result.h"

namespace linewright::engine {

// The root <svg> element's size attributes as written; empty when absent.
struct SvgRootAttributes {
  std::string width;
  std::string height;
  std::string viewBox;
};

// Levels of drawings inside drawings (an <image> whose data: URL holds SVG) that are checked and
// drawn; one more is refused.
inline constexpr int MAX_SVG_EMBEDDING_DEPTH = 4;

// Reads the whole document and returns its root's size attributes. Fails with the reason alone
// when the text is not well-formed XML ("{parser's message} (line L, column C)"), the root is not
// <svg>, or the document references anything outside itself: href / xlink:href other than "#..."
// on any element but <image>, on <image> anything but a "data:" URL, url(...) other than "#...",
// @import, xml-stylesheet, external entities; also on <text> / <textArea> when the process has no
// graphical application (haveGraphicalApplication). Every drawing an <image>'s data: URL holds is checked the same way, up to
// MAX_SVG_EMBEDDING_DEPTH levels deep; its refusal starts "in the drawing embedded at level N: ".
// Compressed SVG inside is refused, and so are embedded pictures that together take more than
// the decoding limit decoded (Qt holds them all while it draws). Quoted values are cut to 80
// characters.
Result<SvgRootAttributes> checkSvgDocument(std::string_view svg);

// For the `size` bytes at `data`, whose format Qt's readers call `format`: when Qt would draw them
// as SVG ("svg"), they must pass checkSvgDocument. Compressed SVG ("svgz") is refused, as its text
// cannot be checked. Failure: "SVG picture refused: {reason}".
Status checkSvgPicture(std::string_view format, const std::uint8_t* data, std::size_t size);

}  // namespace linewright::engine
