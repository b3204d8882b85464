#include "src/qr/styled_qr_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/image/image_decoder.h"
#include "src/image/lanczos.h"
#include "src/image/png_encoder.h"
#include "src/image/raster.h"
#include "src/log/log.h"
#include "src/qr/qr_encoder.h"
#include "src/qr/qr_style.h"

namespace linewright::engine {

namespace {

constexpr const char* LOG_TARGET = "linewright::qr::generator";

// Unicode White_Space code points, so that data of only no-break or ideographic spaces counts as empty.
bool isUnicodeSpace(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// True when every character is white space; a byte that does not start valid UTF-8 is not.
bool blankOnly(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::uint32_t c = 0;
    std::size_t len = 0;
    if (b < 0x80) c = b, len = 1;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1Fu, len = 2;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0Fu, len = 3;
    else return false;  // four-byte characters hold no white space
    if (i + len > text.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) return false;
      c = (c << 6) | (cont & 0x3Fu);
    }
    if (!isUnicodeSpace(c)) return false;
    i += len;
  }
  return true;
}

// Colours a painted pixel takes: one colour, or a lookup along the gradient's axis.
class Paint {
 public:
  Paint(const QRCodeOptions& options, std::uint32_t side) {
    if (!options.foreground_gradient) {
      m_table.push_back(options.foreground_color);
      return;
    }
    const GradientOptions& g = *options.foreground_gradient;
    m_direction = g.direction;
    m_gradient = true;
    // Horizontal and vertical colours depend on one coordinate, diagonal ones on x + y.
    const std::size_t count = g.direction == GradientDirection::Diagonal ? std::size_t(side) * 2 : side;
    m_table.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const auto k = static_cast<std::uint32_t>(i);
      switch (g.direction) {
        case GradientDirection::Horizontal: m_table[i] = gradientColour(g, k, 0, side); break;
        case GradientDirection::Vertical: m_table[i] = gradientColour(g, 0, k, side); break;
        case GradientDirection::Diagonal: {
          const std::uint32_t x = std::min(k, side ? side - 1 : 0);
          m_table[i] = gradientColour(g, x, k - x, side);
          break;
        }
      }
    }
  }

  const Rgb& at(std::uint32_t x, std::uint32_t y) const {
    if (!m_gradient) return m_table[0];
    switch (m_direction) {
      case GradientDirection::Horizontal: return m_table[x];
      case GradientDirection::Vertical: return m_table[y];
      case GradientDirection::Diagonal: return m_table[std::size_t(x) + y];
    }
    return m_table[0];
  }

 private:
  std::vector<Rgb> m_table;
  GradientDirection m_direction = GradientDirection::Horizontal;
  bool m_gradient = false;
};

// The finder figure cut into its 49 module blocks of m x m pixels: block (column c, row r) of the
// pattern starts at (r * 7 + c) * m * m, so a finder module is looked up like any other module.
std::vector<std::uint8_t> finderBlocks(CornerStyle corner, std::uint32_t m) {
  const std::vector<std::uint8_t> whole = finderMask(corner, m);
  const std::size_t side = std::size_t(7) * m;
  std::vector<std::uint8_t> blocks(whole.size());
  std::size_t k = 0;
  for (std::uint32_t r = 0; r < 7; ++r)
    for (std::uint32_t c = 0; c < 7; ++c)
      for (std::uint32_t j = 0; j < m; ++j)
        for (std::uint32_t i = 0; i < m; ++i) blocks[k++] = whole[(std::size_t(r) * m + j) * side + std::size_t(c) * m + i];
  return blocks;
}

// Paints the symbol straight at output size. Each output pixel takes the canvas pixel that
// nearest-neighbour sampling picks (column index[k], row index[l]); a canvas pixel is painted
// when its module is dark and the module's shape covers it, or, inside the three finder zones,
// when the finder figure covers it. This is the canvas-then-scale result without ever holding
// the canvas, whose side can be larger than the output.
void paintSymbol(Raster& image, const QrSymbol& symbol, std::uint32_t m, std::uint32_t side, ModuleShape shape,
                 CornerStyle corner, const Paint& paint) {
  if (m == 0 || image.empty()) return;
  const std::vector<std::uint8_t> shapeMask = moduleMask(shape, m);
  const std::vector<std::uint8_t> finder = finderBlocks(corner, m);
  const std::size_t block = std::size_t(m) * m;
  const std::uint32_t n = symbol.width;
  const std::uint32_t size = image.width;
  const std::uint32_t ch = image.channels;
  const std::vector<std::uint32_t> index = side == size ? [&] {
    std::vector<std::uint32_t> identity(size);
    for (std::uint32_t k = 0; k < size; ++k) identity[k] = k;
    return identity;
  }() : nearestIndices(side, size);

  // Per output column: symbol column (or n for the quiet zone) and offset inside the module.
  std::vector<std::uint32_t> column(size), offset(size);
  for (std::uint32_t k = 0; k < size; ++k) {
    const std::uint32_t mc = index[k] / m;
    column[k] = (mc >= QUIET_ZONE_MODULES && mc < n + QUIET_ZONE_MODULES) ? mc - QUIET_ZONE_MODULES : n;
    offset[k] = index[k] % m;
  }

  // rowMasks[n] stands for the quiet zone and stays empty.
  std::vector<const std::uint8_t*> rowMasks(std::size_t(n) + 1, nullptr);
  std::uint32_t maskedRow = 0xFFFFFFFFu;
  std::uint32_t previousY = 0xFFFFFFFFu;
  for (std::uint32_t l = 0; l < size; ++l) {
    const std::uint32_t y = index[l];
    const std::uint32_t mr = y / m;
    if (mr < QUIET_ZONE_MODULES || mr >= n + QUIET_ZONE_MODULES) continue;  // quiet zone row
    std::uint8_t* dst = image.row(l);
    if (y == previousY) {  // same canvas row as the output row above
      std::memcpy(dst, image.row(l - 1), image.rowBytes());
      continue;
    }
    previousY = y;
    const std::uint32_t r = mr - QUIET_ZONE_MODULES;
    const std::size_t maskRow = std::size_t(y % m) * m;
    if (r != maskedRow) {  // which mask, if any, each module of this symbol row uses
      maskedRow = r;
      const std::uint32_t fr = r < 7 ? r : r - (n - 7);  // row inside a finder pattern
      for (std::uint32_t c = 0; c < n; ++c) {
        if (inFinderZone(c, r, n)) {
          const std::uint32_t fc = c < 7 ? c : c - (n - 7);
          rowMasks[c] = finder.data() + (std::size_t(fr) * 7 + fc) * block;
        } else {
          rowMasks[c] = symbol.isDark(c, r) ? shapeMask.data() : nullptr;
        }
      }
    }
    for (std::uint32_t k = 0; k < size; ++k) {
      const std::uint8_t* mask = rowMasks[column[k]];
      if (!mask || !mask[maskRow + offset[k]]) continue;
      const Rgb& colour = paint.at(index[k], y);
      std::uint8_t* p = dst + std::size_t(k) * ch;
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

// Straight-alpha "over" of the boxed RGBA logo onto the image's colour channels.
void compositeLogo(Raster& image, const Raster& logo, std::uint32_t x0, std::uint32_t y0) {
  const std::uint32_t ch = image.channels;
  for (std::uint32_t row = 0; row < logo.height; ++row) {
    const std::uint32_t y = y0 + row;
    if (y >= image.height) break;
    const std::uint8_t* src = logo.row(row);
    std::uint8_t* dst = image.row(y);
    for (std::uint32_t col = 0; col < logo.width; ++col) {
      const std::uint32_t x = x0 + col;
      if (x >= image.width) break;
      const std::uint8_t* l = src + std::size_t(col) * 4;
      std::uint8_t* p = dst + std::size_t(x) * ch;
      const float a = float(l[3]) / 255.0f;
      if (a <= 0.0f) continue;
      if (a >= 1.0f) {
        p[0] = l[0];
        p[1] = l[1];
        p[2] = l[2];
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        const float v = std::round(float(p[k]) * (1.0f - a) + float(l[k]) * a);
        p[k] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
      }
    }
  }
}

// The decoded logo drawn into its box: resampled to the box, blended by its alpha.
void drawLogo(Raster& image, const Raster& logo, float ratio) {
  const LogoBox box = logoBox(image.width, image.height, logo.width, logo.height, ratio);
  if (box.width == 0 || box.height == 0 || logo.empty()) return;  // nothing visible to draw
  if (box.width == logo.width && box.height == logo.height) {
    compositeLogo(image, logo, box.x, box.y);
  } else {
    compositeLogo(image, resizeLanczos3(logo, box.width, box.height), box.x, box.y);
  }
}

}  // namespace

Result<Raster> decodeQrLogo(const Bytes& logo) {
  if (!logo || logo->empty()) return fail(logoDecodeFailureMessage("no logo data"));
  if (logo->size() > MAX_LOGO_BYTES) return fail(logoDataSizeMessage(logo->size()));
  // The header is read first so that an oversized picture gets the dimension message rather
  // than the decoder's size refusal.
  if (auto size = readImageSize(logo->data(), logo->size());
      size.ok() && (size->width > MAX_LOGO_DIMENSION || size->height > MAX_LOGO_DIMENSION)) {
    return fail(logoDimensionsMessage(size->width, size->height));
  }
  auto decoded = decodeImage(logo->data(), logo->size(), 4);
  if (!decoded.ok()) return fail(logoDecodeFailureMessage(decoded.error()));
  if (decoded->width > MAX_LOGO_DIMENSION || decoded->height > MAX_LOGO_DIMENSION) {
    return fail(logoDimensionsMessage(decoded->width, decoded->height));
  }
  return decoded;
}

Status composite_qr_logo(Raster& image, const Bytes& logoData, float ratio, bool logWarnings) {
  if (!logoData || logoData->empty()) return {};
  if (logoData->size() > MAX_LOGO_BYTES) return fail(logoDataSizeMessage(logoData->size()));
  auto decoded = decodeImage(logoData->data(), logoData->size(), 4);
  if (!decoded.ok()) {
    if (logWarnings) log::warn(LOG_TARGET, "Failed to load logo image: " + decoded.error());
    return {};
  }
  drawLogo(image, decoded.value(), ratio);
  return {};
}

namespace {

// Sets the alpha of every pixel of a four-channel image: see-through where the colour is the key.
void applyTransparency(Raster& image, const Rgb& key, std::uint8_t transparency) {
  const std::uint8_t keyAlpha = transparencyAlpha(transparency);
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    std::uint8_t* p = image.pixels.data() + i;
    p[3] = (p[0] == key.r && p[1] == key.g && p[2] == key.b) ? keyAlpha : 255;
  }
}

}  // namespace

std::uint32_t printRasterSide(std::uint32_t size) {
  return std::uint32_t(std::min<std::uint64_t>(std::uint64_t(size) * PRINT_SCALE, MAX_PRINT_SIDE));
}

namespace {

// The code with the logo from options.logo_data (decoded here, or `decodedLogo` when given).
Result<Raster> renderCode(const QRCodeOptions& options, std::uint32_t side, bool logWarnings, const Raster* decodedLogo) {
  if (blankOnly(options.data)) return fail("QR code data cannot be empty");
  // Checked before anything is allocated: the canvas grows with the square of the size.
  if (options.size > MAX_QR_SIZE) return fail(qrSizeTooLargeMessage(options.size));
  if (side > MAX_QR_SIZE) return fail(qrSizeTooLargeMessage(side));

  const LevelChoice level = selectLevel(options.error_correction);
  if (logWarnings && level.warnWithLogo && options.logo_data) {
    log::warn(LOG_TARGET, "Logo embedding recommended with error correction 'Q' or 'H' for reliable scanning");
  }

  auto symbol = encodeQrSymbol(options.data, level.level);
  if (!symbol.ok()) return fail("Failed to generate QR code: " + symbol.error());

  const std::uint32_t span = symbol->width + 2 * QUIET_ZONE_MODULES;
  const std::uint32_t m = moduleSize(side, span);
  const std::uint32_t canvas = m * span;  // the size bound keeps this far from overflow

  // The image carries an alpha channel from the start when the transparency rule will run;
  // the rule itself only looks at colours, so the order of the steps is unchanged.
  const bool seeThrough = options.transparency && *options.transparency != 0;
  const Rgb& bg = options.background_color;
  Raster image = makeRaster(side, side, seeThrough ? 4 : 3);
  for (std::size_t i = 0; i < image.pixels.size(); i += image.channels) {
    image.pixels[i] = bg.r;
    image.pixels[i + 1] = bg.g;
    image.pixels[i + 2] = bg.b;
    if (seeThrough) image.pixels[i + 3] = 255;
  }

  const Paint paint(options, canvas);
  paintSymbol(image, symbol.value(), m, canvas, parseModuleShape(options.shape), parseCornerStyle(options.corner_style),
              paint);

  const float ratio =
      std::clamp(options.logo_size_ratio.value_or(DEFAULT_LOGO_RATIO), SMALLEST_LOGO_RATIO, level.largestLogoRatio);
  if (decodedLogo) {
    drawLogo(image, *decodedLogo, ratio);
  } else if (options.logo_data && !options.logo_data->empty()) {
    if (Status drawn = composite_qr_logo(image, options.logo_data, ratio, logWarnings); !drawn.ok())
      return fail(drawn.error());
  }

  if (seeThrough) applyTransparency(image, bg, *options.transparency);
  return image;
}

}  // namespace

Result<Raster> render_styled_qr_raster(const QRCodeOptions& options, std::uint32_t side, bool logWarnings) {
  return renderCode(options, side, logWarnings, nullptr);
}

Result<Raster> render_styled_qr_raster_with_logo(const QRCodeOptions& options, std::uint32_t side,
                                                 const Raster& logo, bool logWarnings) {
  return renderCode(options, side, logWarnings, &logo);
}

Result<std::vector<std::uint8_t>> render_styled_qr(const QRCodeOptions& options, const Raster* decodedLogo) {
  if (options.size == 0) return fail("Failed to encode QR code image: " + qrSizeZeroReason());
  auto image = renderCode(options, options.size, true, decodedLogo);
  if (!image.ok()) return fail(image.error());
  auto png = encodePng(image.value());
  if (!png.ok()) return fail("Failed to encode QR code image: " + png.error());
  return std::move(png).value();
}

}  // namespace linewright::engine
