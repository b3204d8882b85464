#include "src/image/svg_checks.h"

#include "src/image/gui_imaging.h"

namespace linewright::engine {

Result<SvgRootAttributes> checkSvgDocument(std::string_view svg) {
  // Checked where Qt's XML reader is, in the picture module that will draw the drawing anyway.
  auto imaging = guiImaging();
  if (!imaging) return fail(imaging.error());
  return (*imaging)->checkSvg(svg);
}

Status checkSvgPicture(std::string_view format, const std::uint8_t* data, std::size_t size) {
  if (format == "svgz") return fail("SVG picture refused: compressed SVG cannot be checked");
  if (format != "svg") return {};
  const auto checked = checkSvgDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!checked.ok()) return fail("SVG picture refused: " + checked.error());
  return {};
}

}  // namespace linewright::engine
