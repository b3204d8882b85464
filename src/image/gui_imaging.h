#pragma once
// The picture work that needs Qt's graphical library: drawing SVG, reading the formats the
// engine does not decode itself (GIF, WebP, BMP, SVG as a picture), and drawing what a page prints
// over a QR code for its in-place scan verdict. It lives in a module that is
// loaded the first time it is needed, so that a headless host (the command-line tool building a
// page of lines, text and photos) loads neither Qt Gui nor the display libraries it pulls in.
// The window, which has Qt Gui anyway, registers the same code linked in.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "src/core/result.h"
#include "src/image/raster.h"
#include "src/image/square_drawing.h"
#include "src/image/svg_checks.h"

namespace linewright::engine {

struct PictureSize {
  std::uint32_t width = 0;   // pixels
  std::uint32_t height = 0;  // pixels
};

class GuiImaging {
 public:
  virtual ~GuiImaging() = default;
  // `svg` (already checked: self-contained) drawn anti-aliased onto a transparent width x height
  // canvas, scaled to fill it, as premultiplied RGBA. Failure: "Failed to create pixmap for SVG
  // rasterization" for a canvas that cannot be made; "Failed to parse SVG: {reason}".
  virtual Result<Raster> drawSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) = 0;
  // Qt's reading of an encoded picture (format told from the content): its size, or the whole
  // picture as 8-bit RGB (3), straight RGBA (4), or 0: RGBA when the picture has an alpha channel,
  // RGB otherwise. The caller checks the size against the decoding limit first; Qt's allocation
  // limit (setDecodingLimitMb) stops what announces one size and decodes another.
  // Failure: the reader's message.
  virtual Result<PictureSize> readSize(const std::uint8_t* data, std::size_t size) = 0;
  virtual Result<Raster> decode(const std::uint8_t* data, std::size_t size, std::uint32_t channels) = 0;
  // The engine's decoding limit in megabytes: Qt's process-wide image allocation limit, and the
  // bound on what a drawing's embedded pictures take together.
  virtual void setDecodingLimitMb(int megabytes) = 0;
  // checkSvgDocument's work (svg_checks.h), with the XML reader Qt's SVG renderer uses.
  virtual Result<SvgRootAttributes> checkSvg(std::string_view svg) = 0;
  // Whether a graphical application exists in this process (SVG text can be drawn).
  virtual bool hasApplication() = 0;
  // Where Qt's own notices go (the host's log); the module's code has no log of its own.
  virtual void routeQtMessages(void (*sink)(const char* message)) = 0;
  // The name Qt gives the picture's format from its content ("gif", "webp", "svg"), empty when none.
  virtual std::string format(const std::uint8_t* data, std::size_t size) = 0;
  // Makes the graphical application that drawing SVG text needs, once, on the calling (main)
  // thread; offscreen unless QT_QPA_PLATFORM says otherwise.
  virtual void ensureApplication(int argc, char** argv) = 0;
  // Takes down the application ensureApplication made, if any (at the end of main(), never later
  // among the static objects).
  virtual void releaseApplication() = 0;
  // `base` (RGB) with `layers` drawn over it in order, anti-aliased: the same size, RGB. Needs no
  // graphical application; safe from several threads at once. Failure: "Failed to draw what the
  // page prints over a QR code" for a base or picture that cannot be drawn.
  virtual Result<Raster> drawOverSquare(const Raster& base, const std::vector<SquareLayer>& layers) = 0;
};

// The window and programs that link the module's code register it (the decoding limit is
// applied to it at once); nullptr unregisters.
void registerGuiImaging(GuiImaging* imaging);

// The registered or already loaded code; nullptr when neither (nothing is loaded by asking).
GuiImaging* loadedGuiImaging();

// The registered code, or the module loaded from beside the program
// (../lib/linewright/liblinewright_gui_imaging.so from the program's folder). Failure: why the
// module could not be loaded, in words a person can act on.
Result<GuiImaging*> guiImaging();

// Whether a graphical application exists in this process (SVG text can be drawn); false while
// the picture module is not in place.
bool haveGraphicalApplication();

// Where Qt's own notices go once the picture code is in use: handed to routeQtMessages of the code
// registered or loaded now and of any loaded later. For hosts that link no Qt themselves (the
// command-line tool); `sink` must outlive the process.
void setQtMessageSink(void (*sink)(const char* message));

}  // namespace linewright::engine
