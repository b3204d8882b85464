/*
 * Chooses how far a JPEG is scaled down inside its decoder, then decodes it at that scale.
 * reducedDecodingSize predicts the result so it can be charged first. It and decodeImageReduced
 * both go through jpegReduction, and bytes without the JPEG signature keep reduction 1.
 */
#include "src/image/reduced_decoding.h"

#include "src/image/codecs/jpeg_decoding.h"
#include "src/image/codecs/png_decoding.h"
#include "src/image/image_decoder.h"

namespace linewright::engine {

std::uint32_t jpegReduction(std::uint32_t fullWidth, std::uint32_t fullHeight, std::uint32_t wantedWidth,
                            std::uint32_t wantedHeight) {
  if (wantedWidth == 0 || wantedHeight == 0) return 1;
  std::uint32_t f = 1;
  // Example: 4000x3000 wanted as 500x400. f=1 passes (2000>=1000, 1500>=800), f=2 fails on height
  // (750<800), so 2 is returned.
  while (f < 8 && std::uint64_t(fullWidth / (f * 2)) >= 2ull * wantedWidth &&
         std::uint64_t(fullHeight / (f * 2)) >= 2ull * wantedHeight)
    f *= 2;
  return f;
}

ImageSize reducedDecodingSize(const std::uint8_t* data, std::size_t size, ImageSize full, std::uint32_t wantedWidth,
                              std::uint32_t wantedHeight) {
  const std::uint32_t f =
      codecs::looksLikeJpeg(data, size) ? jpegReduction(full.width, full.height, wantedWidth, wantedHeight) : 1;
  // Rounded up: 4001 pixels at reduction 2 give 2001.
  return {(full.width + f - 1) / f, (full.height + f - 1) / f};
}

Result<Raster> decodeImageReduced(const std::uint8_t* data, std::size_t size, std::uint32_t wantedWidth,
                                  std::uint32_t wantedHeight) {
  std::uint32_t reduction = 1;
  if (codecs::looksLikeJpeg(data, size)) {
    const codecs::Decoded header = codecs::readJpegHeader(data, size);
    if (header.ok()) reduction = jpegReduction(header.width, header.height, wantedWidth, wantedHeight);
  }
  return decodePicture(data, size, 0, reduction);
}

}  // namespace linewright::engine
