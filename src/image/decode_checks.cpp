/*
 * Runs the engine's pre-decoding checks in order and turns the decoding limit's message into a
 * failed Status.
 */
#include "src/image/decode_checks.h"

#include "src/image/decoding_limit.h"
#include "src/image/picture_damage.h"
#include "src/image/svg_checks.h"

namespace linewright::engine {

Status checkBeforeDecoding(std::string_view format, const std::uint8_t* data, std::size_t size) {
  // The SVG check runs first; its failure is returned without checking completeness.
  if (Status svg = checkSvgPicture(format, data, size); !svg.ok()) return svg;
  return checkPictureComplete(data, size);
}

Status checkDecodedSize(std::uint32_t width, std::uint32_t height) {
  if (auto problem = tooLargeToDecode(width, height)) return fail(*problem);
  return {};
}

}  // namespace linewright::engine
