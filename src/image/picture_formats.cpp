/*
 * Works out a picture's format from its content. PNG and JPEG signatures are recognised here
 * without the picture module. Everything else is asked of Qt through guiImaging, which loads the
 * module on first need. Qt's format names are turned into the names shown to people.
 * checkImageElementFormat admits only PNG, JPEG, GIF and WebP.
 */
#include "src/image/picture_formats.h"

#include "src/image/codecs/jpeg_decoding.h"
#include "src/image/codecs/png_decoding.h"
#include "src/image/gui_imaging.h"

#include <cctype>

namespace linewright::engine {
namespace {

struct Name {
  const char* qt;
  const char* shown;
};

// Maps Qt's name to the shown name. Both "jpeg" and "jpg" show as JPEG, and both "tiff" and "tif"
// show as TIFF.
constexpr Name NAMES[] = {
    {"png", "PNG"},   {"jpeg", "JPEG"}, {"jpg", "JPEG"},  {"gif", "GIF"},   {"webp", "WebP"},
    {"bmp", "BMP"},   {"tiff", "TIFF"}, {"tif", "TIFF"},  {"svg", "SVG"},   {"svgz", "compressed SVG"},
    {"ico", "ICO"},   {"cur", "CUR"},   {"icns", "ICNS"}, {"jp2", "JPEG 2000"},
};

bool allowedForImageElements(const std::string& format) {
  return format == "png" || format == "jpeg" || format == "gif" || format == "webp";
}

std::string shownName(const std::string& format) {
  for (const Name& n : NAMES)
    if (format == n.qt) return n.shown;
  // An unlisted name is shown upper-cased, for example "tga" becomes "TGA".
  std::string upper = format;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace

std::string pictureFormat(const std::uint8_t* data, std::size_t size) {
  // Qt's PNG and JPEG readers claim these signatures before any other reader is asked.
  if (codecs::looksLikePng(data, size)) return "png";
  if (codecs::looksLikeJpeg(data, size)) return "jpeg";
  auto imaging = guiImaging();
  // When the module cannot be loaded, anything other than PNG or JPEG comes back empty, the same
  // as unrecognised content.
  return imaging ? (*imaging)->format(data, size) : std::string();
}

std::string pictureFormatName(const std::uint8_t* data, std::size_t size) {
  const std::string format = pictureFormat(data, size);
  return format.empty() ? std::string() : shownName(format);
}

Status checkImageElementFormat(const std::uint8_t* data, std::size_t size) {
  const std::string format = pictureFormat(data, size);
  // An empty format passes this check, whether the content is unrecognised or the module is
  // unavailable.
  if (format.empty() || allowedForImageElements(format)) return {};
  return fail("the picture is in " + shownName(format) + " format; images must be PNG, JPEG, GIF or WebP");
}

}  // namespace linewright::engine
