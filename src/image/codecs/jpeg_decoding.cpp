/*
 * Decodes JPEG bytes with libjpeg into a Raster, or reads only the frame header. Both entry points
 * check the signature, put a JpegState on the heap and call run. run installs error handlers that
 * longjmp back to its setjmp, where the recorded message and out-of-memory flag become a Damaged
 * or OutOfMemory result. A premature end of data arrives as a warning rather than an error, and is
 * also turned into Damaged. The JpegState destructor releases the decompressor once it has been
 * created, whichever way run ended.
 */
#include "src/image/codecs/jpeg_decoding.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <new>

namespace linewright::engine::codecs {
namespace {

// The error manager and everything the jump back needs, on the heap (see png_decoding.cpp).
struct JpegState {
  jpeg_error_mgr errors{};
  std::jmp_buf jump{};
  jpeg_decompress_struct info{};
  bool created = false;
  bool endOfFile = false;
  bool outOfMemory = false;
  std::string message;
  Decoded result;
  std::vector<std::uint8_t> cmykRow;  // one row of inverted CMYK before it becomes RGB
  ~JpegState() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// libjpeg hands callbacks only the error manager, so the owning JpegState is found from that
// member's offset; this needs info.err to point at state->errors.
JpegState* stateOf(j_common_ptr info) {
  return reinterpret_cast<JpegState*>(reinterpret_cast<char*>(info->err) - offsetof(JpegState, errors));
}

void onError(j_common_ptr info) {
  JpegState* state = stateOf(info);
  char text[JMSG_LENGTH_MAX] = {};
  info->err->format_message(info, text);
  // Keeps the first message, so that a later error cannot hide the cause the user should see.
  if (state->message.empty()) state->message = text;
  if (info->err->msg_code == JERR_OUT_OF_MEMORY) state->outOfMemory = true;
  // libjpeg expects error_exit not to return; control resumes at run's setjmp.
  std::longjmp(state->jump, 1);
}

// Warnings go unprinted. The one that matters is the end of the file before the end of the
// picture: the library then fills the rest with grey, which would print as if nothing were wrong.
void onMessage(j_common_ptr info, int level) {
  // Non-negative levels are trace messages and are ignored; negative ones are warnings.
  if (level >= 0) return;
  JpegState* state = stateOf(info);
  if (info->err->msg_code == JWRN_JPEG_EOF) state->endOfFile = true;
}

}  // namespace

namespace {

void run(JpegState* state, const std::uint8_t* data, std::size_t size, std::uint32_t channels, std::uint32_t reduction,
         const DecodeLimits& limits, bool pixels) {
  jpeg_decompress_struct& info = state->info;
  info.err = jpeg_std_error(&state->errors);
  state->errors.error_exit = onError;
  state->errors.emit_message = onMessage;
  // Second return, after onError's jump: any raster made so far is dropped, so the result carries
  // only the failure.
  if (setjmp(state->jump)) {
    state->result.failure = state->outOfMemory ? DecodeFailure::OutOfMemory : DecodeFailure::Damaged;
    state->result.detail = state->message;
    state->result.raster = Raster{};
    return;
  }
  jpeg_create_decompress(&info);
  // Set right after creation, so the destructor frees the decompressor even if a later call jumps
  // out.
  state->created = true;
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  state->result.width = info.image_width;
  state->result.height = info.image_height;
  if (!pixels) return;

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  // CMYK and YCCK files are read out as CMYK and turned into RGB by the loop below.
  info.out_color_space = cmyk ? JCS_CMYK : (channels == 4 ? JCS_EXT_RGBA : JCS_RGB);
  info.scale_num = 1;
  // Any other reduction falls back to 1. Sides round up: reduction 8 on a 1000-pixel side gives
  // 125, and on 1001 gives 126.
  info.scale_denom = reduction == 2 || reduction == 4 || reduction == 8 ? reduction : 1;
  jpeg_calc_output_dimensions(&info);
  const std::uint32_t width = info.output_width, height = info.output_height;
  // Checked on the reduced output size, before any pixel memory is allocated.
  if (limits.maxPixels && std::uint64_t(width) * height > limits.maxPixels) {
    state->result.failure = DecodeFailure::TooLarge;
    return;
  }
  try {
    state->result.raster = makeRaster(width, height, channels == 4 ? 4u : 3u);
  } catch (const std::bad_alloc&) {
    state->result.failure = DecodeFailure::OutOfMemory;
    state->result.detail = "not enough memory for " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return;
  }
  jpeg_start_decompress(&info);
  Raster& out = state->result.raster;
  // Scanlines of CMYK files land in this scratch row, 4 bytes a pixel, before being written into
  // the raster.
  if (cmyk) state->cmykRow.resize(std::size_t(width) * 4);
  std::uint8_t* const cmykRow = state->cmykRow.data();
  while (info.output_scanline < height) {
    std::uint8_t* row = out.row(info.output_scanline);
    JSAMPROW target = cmyk ? cmykRow : row;
    jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) {
      // Inverted (Adobe) CMYK, the form nearly every CMYK JPEG has: each colour scaled by K.
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = cmykRow + std::size_t(x) * 4;
        std::uint8_t* q = row + std::size_t(x) * out.channels;
        // Example: a stored C of 200 with K 255 gives 200; with K 128 it gives 200 * 128 / 255 =
        // 100.
        q[0] = static_cast<std::uint8_t>(p[3] * p[0] / 255);
        q[1] = static_cast<std::uint8_t>(p[3] * p[1] / 255);
        q[2] = static_cast<std::uint8_t>(p[3] * p[2] / 255);
        if (out.channels == 4) q[3] = 255;
      }
    }
    // onMessage sets endOfFile during jpeg_read_scanlines when the data runs out; stopping here
    // avoids reading the grey filler.
    if (state->endOfFile) break;
  }
  // A cut-short file skips jpeg_finish_decompress, and its partial raster is dropped.
  if (!state->endOfFile) jpeg_finish_decompress(&info);
  if (state->endOfFile) {
    state->result.failure = DecodeFailure::Damaged;
    state->result.detail = "the file ends before the picture does";
    state->result.raster = Raster{};
  }
}

}  // namespace

Decoded readJpegHeader(const std::uint8_t* data, std::size_t size) {
  if (!looksLikeJpeg(data, size)) return Decoded{{}, DecodeFailure::NotThisFormat, "not a JPEG file"};
  auto state = std::make_unique<JpegState>();
  // With pixels false, the channels and reduction are never used; only width and height are
  // filled.
  run(state.get(), data, size, 3, 1, {}, false);
  return std::move(state->result);
}

Decoded decodeJpeg(const std::uint8_t* data, std::size_t size, std::uint32_t channels, std::uint32_t reduction,
                   const DecodeLimits& limits) {
  if (!looksLikeJpeg(data, size)) return Decoded{{}, DecodeFailure::NotThisFormat, "not a JPEG file"};
  auto state = std::make_unique<JpegState>();
  run(state.get(), data, size, channels, reduction, limits, true);
  return std::move(state->result);
}

}  // namespace linewright::engine::codecs
