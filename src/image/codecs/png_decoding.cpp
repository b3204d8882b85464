/*
 * Decodes PNG bytes from memory with libpng into a Raster, or reads only the header. Both entry
 * points check the signature, put a ReadState holding the input on the heap and call run. libpng
 * pulls bytes through readBytes, and its errors go to onError, which records the first message and
 * longjmps back to run's setjmp. PngReader owns the libpng structures, so they are destroyed when
 * run returns, including after that jump. The transformations in run map each colour type and bit
 * depth onto 8-bit RGB or RGBA before the rows are read straight into the raster.
 */
#include "src/image/codecs/png_decoding.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

namespace linewright::engine::codecs {
namespace {


// Everything libpng's callbacks and the jump back need, kept on the heap so that nothing the
// decoding function holds in registers is changed between setjmp and longjmp.
struct ReadState {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  bool endOfData = false;
  bool outOfMemory = false;
  bool pixelsRead = false;  // every row is in: trouble after that (the end chunk) spoils nothing
  std::string message;
  Decoded result;
  std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  // Written as a subtraction so that at + length cannot overflow; at never passes size, so size -
  // at does not wrap.
  if (length > state->size - state->at) {
    state->endOfData = true;
    // png_error reaches onError and does not come back, so the copy below runs only when enough
    // bytes remain.
    png_error(png, "the file ends before the picture does");
  }
  std::memcpy(out, state->data + state->at, length);
  state->at += length;
}

void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  // Only the first message is kept, so a later error cannot hide the first cause.
  if (state->message.empty()) state->message = message ? message : "unknown error";
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // ancillary-chunk trouble does not spoil the picture

// libpng's read structures, released however decoding ends.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  explicit PngReader(ReadState* state) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning);
    if (png) info = png_create_info_struct(png);
    if (png) png_set_read_fn(png, state, readBytes);
  }
  // Only the structures that were actually created are passed for release.
  ~PngReader() { png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
};

DecodeFailure failureOf(const ReadState& state) {
  if (state.outOfMemory) return DecodeFailure::OutOfMemory;
  return DecodeFailure::Damaged;
}

// Reads the header (and, when `pixels` is set, the whole picture) into state->result.
void run(ReadState* state, std::uint32_t channels, const DecodeLimits& limits, bool pixels) {
  PngReader reader(state);
  // Creation failures come back as null pointers, since no jump target exists yet.
  if (!reader.png || !reader.info) {
    state->result.failure = DecodeFailure::OutOfMemory;
    state->result.detail = "no memory for the PNG reader";
    return;
  }
  png_structp png = reader.png;
  png_infop info = reader.info;
  // Reached a second time after a longjmp from onError or from the checks further down.
  if (setjmp(png_jmpbuf(png))) {
    // Once every row is in, an error in the trailing chunks leaves the full raster and no failure.
    if (state->pixelsRead) return;
    state->result.failure = failureOf(*state);
    state->result.detail = state->message;
    state->result.raster = Raster{};
    return;
  }
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  state->result.width = width;
  state->result.height = height;
  if (!pixels) return;
  // Checked before any transformation or allocation: 20000 x 20000 = 400 million pixels fails a
  // 300-million limit.
  if (limits.maxPixels && std::uint64_t(width) * height > limits.maxPixels) {
    state->result.failure = DecodeFailure::TooLarge;
    return;
  }

  const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // Example: a palette PNG with a tRNS chunk, asked for with channels 0, decodes as RGBA (4).
  const std::uint32_t out = channels == 0 ? (hasAlpha ? 4u : 3u) : channels;
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    if (out == 4) png_set_tRNS_to_alpha(png);
    else png_set_strip_alpha(png);  // drops the tRNS key too
  }
  if (depth == 16) png_set_scale_16(png);
  // Grey images are widened to three equal channels, so the output is RGB-based in every case.
  if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (out == 3 && (colourType & PNG_COLOR_MASK_ALPHA)) png_set_strip_alpha(png);
  // Files without transparency asked for as RGBA get an opaque 0xFF alpha after each pixel.
  if (out == 4 && !hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Lets png_read_image deliver interlaced files as whole rows.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Rows are read directly into the raster, so after the transformations each must be exactly
  // width x out bytes; anything else counts as damage.
  if (png_get_rowbytes(png, info) != std::size_t(width) * out) {
    state->message = "unexpected row layout";
    png_longjmp(png, 1);
  }

  try {
    state->result.raster = makeRaster(width, height, out);
    state->rows.resize(height);
  } catch (const std::bad_alloc&) {
    // bad_alloc becomes a libpng jump, so this failure takes the same path as the others, with
    // failureOf choosing OutOfMemory.
    state->outOfMemory = true;
    state->message = "not enough memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    png_longjmp(png, 1);
  }
  // Each row pointer points into the raster, so libpng writes the pixels in place.
  for (png_uint_32 y = 0; y < height; ++y) state->rows[y] = state->result.raster.row(y);
  png_read_image(png, state->rows.data());
  state->pixelsRead = true;
  // Reads the chunks after the image data; a failure here is absorbed by the pixelsRead check.
  png_read_end(png, nullptr);
}

}  // namespace

Decoded readPngHeader(const std::uint8_t* data, std::size_t size) {
  if (!looksLikePng(data, size)) return Decoded{{}, DecodeFailure::NotThisFormat, "not a PNG file"};
  auto state = std::make_unique<ReadState>();
  state->data = data;
  state->size = size;
  // Channels 0 and no limit go unused, since pixels is false.
  run(state.get(), 0, {}, false);
  return std::move(state->result);
}

Decoded decodePng(const std::uint8_t* data, std::size_t size, std::uint32_t channels, const DecodeLimits& limits) {
  if (!looksLikePng(data, size)) return Decoded{{}, DecodeFailure::NotThisFormat, "not a PNG file"};
  auto state = std::make_unique<ReadState>();
  state->data = data;
  state->size = size;
  run(state.get(), channels, limits, true);
  return std::move(state->result);
}

}  // namespace linewright::engine::codecs
