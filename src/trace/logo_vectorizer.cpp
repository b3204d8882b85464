#include "src/trace/logo_vectorizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "src/image/image_decoder.h"
#include "src/trace/color_tracer.h"

namespace linewright::engine {
namespace {

std::string twoDecimals(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

struct DecodedLogo {
  Raster pixels;  // what is traced, straight RGBA
  PixelSize size;  // the logo's own size in pixels
};

// Nearest neighbour keeps a logo's flat colours exactly; blended edge colours would each become
// regions of their own for the tracer, which on fine patterns multiplies the paths. Each target
// pixel takes the source pixel under its centre.
Raster nearestScaled(const Raster& source, std::uint32_t width, std::uint32_t height) {
  Raster out = makeRaster(width, height, source.channels);
  std::vector<std::uint32_t> columns(width);
  for (std::uint32_t x = 0; x < width; ++x)
    columns[x] = std::min(source.width - 1, std::uint32_t((std::uint64_t(x) * 2 + 1) * source.width / (2ull * width)));
  const std::uint32_t c = source.channels;
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint32_t sy = std::min(source.height - 1, std::uint32_t((std::uint64_t(y) * 2 + 1) * source.height / (2ull * height)));
    const std::uint8_t* from = source.row(sy);
    std::uint8_t* to = out.row(y);
    for (std::uint32_t x = 0; x < width; ++x) std::memcpy(to + std::size_t(x) * c, from + std::size_t(columns[x]) * c, c);
  }
  return out;
}

// The picture to trace: the logo itself, or when it has more than MAX_TRACE_PIXELS a reduced
// copy of the same proportions. The full-size pixels are let go before tracing starts.
Result<DecodedLogo> decodeLogo(const std::uint8_t* data, std::size_t size) {
  auto decoded = decodeImage(data, size, 4);
  if (!decoded) return fail(decoded.error());
  Raster image = std::move(decoded).value();
  const PixelSize logoSize{image.width, image.height};
  const PixelSize reduced = traceSize(logoSize);
  if (!(reduced == logoSize)) image = nearestScaled(image, reduced.width, reduced.height);
  return DecodedLogo{std::move(image), logoSize};
}

}  // namespace

std::string logoSizeExceededMessage(std::size_t bytes) {
  constexpr double MIB = 1024.0 * 1024.0;
  return "Logo data size (" + twoDecimals(double(bytes) / MIB) + " MB) exceeds maximum allowed size (" +
         twoDecimals(double(MAX_LOGO_BYTES) / MIB) + " MB). Please use a smaller image.";
}

PixelSize traceSize(PixelSize logo) {
  const std::uint64_t pixels = std::uint64_t(logo.width) * std::uint64_t(logo.height);
  if (pixels <= MAX_TRACE_PIXELS) return logo;
  const double factor = std::sqrt(double(MAX_TRACE_PIXELS) / double(pixels));
  std::uint64_t width = std::max<std::uint64_t>(1, std::uint64_t(std::floor(logo.width * factor)));
  std::uint64_t height = std::max<std::uint64_t>(1, std::uint64_t(std::floor(logo.height * factor)));
  // A side held at one pixel leaves the whole bound to the other.
  if (width * height > MAX_TRACE_PIXELS) {
    if (width == 1) height = MAX_TRACE_PIXELS;
    else width = MAX_TRACE_PIXELS / height;
  }
  return PixelSize{std::uint32_t(width), std::uint32_t(height)};
}

Result<std::string> vectorizeLogoBytes(const std::uint8_t* data, std::size_t size) {
  auto logo = decodeLogo(data, size);
  if (!logo) return fail("Failed to load logo image: " + logo.error());
  const Raster& pixels = logo->pixels;
  // The document keeps the logo's own pixel size even when a reduced copy was traced.
  const PixelSize document = logo->size;
  const trace::RgbaView view{int(pixels.width), int(pixels.height), pixels.pixels.data(), pixels.rowBytes()};
  try {
    return trace::traceToSvg(view, int(document.width), int(document.height));
  } catch (const std::bad_alloc&) {
    return fail("Failed to vectorize logo: not enough memory to trace a " + std::to_string(pixels.width) + "x" +
                std::to_string(pixels.height) + " image");
  }
}

}  // namespace linewright::engine
