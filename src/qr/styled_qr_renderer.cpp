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

void paintModules(Raster& canvas, const QrSymbol& symbol, std::uint32_t m, ModuleShape shape, CornerStyle corner,
                  const Paint& paint) {
  const std::vector<std::uint8_t> shapeMask = moduleMask(shape, m);
  const std::vector<std::uint8_t> cornerMask = moduleMask(corner, m);
  const std::uint32_t n = symbol.width;
  for (std::uint32_t r = 0; r < n; ++r) {
    for (std::uint32_t c = 0; c < n; ++c) {
      if (!symbol.isDark(c, r)) continue;
      const std::uint8_t* mask = inFinderZone(c, r, n) ? cornerMask.data() : shapeMask.data();
      const std::uint32_t x0 = (c + QUIET_ZONE_MODULES) * m;
      const std::uint32_t y0 = (r + QUIET_ZONE_MODULES) * m;
      for (std::uint32_t j = 0; j < m; ++j) {
        std::uint8_t* row = canvas.row(y0 + j);
        const std::uint8_t* maskRow = mask + std::size_t(j) * m;
        for (std::uint32_t i = 0; i < m; ++i) {
          if (!maskRow[i]) continue;
          const Rgb& colour = paint.at(x0 + i, y0 + j);
          std::uint8_t* p = row + std::size_t(x0 + i) * 3;
          p[0] = colour.r;
          p[1] = colour.g;
          p[2] = colour.b;
        }
      }
    }
  }
}

Raster scaleNearest(const Raster& canvas, std::uint32_t size) {
  Raster out = makeRaster(size, size, 3);
  const std::vector<std::uint32_t> index = nearestIndices(canvas.width, size);
  std::uint32_t previous = 0xFFFFFFFFu;
  for (std::uint32_t y = 0; y < size; ++y) {
    std::uint8_t* dst = out.row(y);
    if (index[y] == previous) {  // same source row as the line above
      std::memcpy(dst, out.row(y - 1), out.rowBytes());
      continue;
    }
    previous = index[y];
    const std::uint8_t* src = canvas.row(index[y]);
    for (std::uint32_t x = 0; x < size; ++x) std::memcpy(dst + std::size_t(x) * 3, src + std::size_t(index[x]) * 3, 3);
  }
  return out;
}

// Straight-alpha "over" of the boxed logo onto the RGB image.
void compositeLogo(Raster& image, const Raster& logo, std::uint32_t x0, std::uint32_t y0) {
  for (std::uint32_t row = 0; row < logo.height; ++row) {
    const std::uint32_t y = y0 + row;
    if (y >= image.height) break;
    const std::uint8_t* src = logo.row(row);
    std::uint8_t* dst = image.row(y);
    for (std::uint32_t col = 0; col < logo.width; ++col) {
      const std::uint32_t x = x0 + col;
      if (x >= image.width) break;
      const std::uint8_t* l = src + std::size_t(col) * 4;
      std::uint8_t* p = dst + std::size_t(x) * 3;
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

Status drawLogo(Raster& image, const Bytes& logoData, float ratio) {
  if (logoData->size() > MAX_LOGO_BYTES) return fail(logoDataSizeMessage(logoData->size()));
  auto decoded = decodeImage(logoData->data(), logoData->size(), 4);
  if (!decoded.ok()) {
    log::warn(LOG_TARGET, "Failed to load logo image: " + decoded.error());
    return {};
  }
  const Raster& logo = decoded.value();
  const LogoBox box = logoBox(image.width, image.height, logo.width, logo.height, ratio);
  if (box.width == 0 || box.height == 0 || logo.empty()) return {};  // nothing visible to draw
  if (box.width == logo.width && box.height == logo.height) {
    compositeLogo(image, logo, box.x, box.y);
  } else {
    compositeLogo(image, resizeLanczos3(logo, box.width, box.height), box.x, box.y);
  }
  return {};
}

Raster withTransparency(const Raster& image, const Rgb& key, std::uint8_t transparency) {
  const std::uint8_t keyAlpha = transparencyAlpha(transparency);
  Raster out = makeRaster(image.width, image.height, 4);
  const std::size_t count = std::size_t(image.width) * image.height;
  const std::uint8_t* s = image.pixels.data();
  std::uint8_t* d = out.pixels.data();
  for (std::size_t i = 0; i < count; ++i, s += 3, d += 4) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = (s[0] == key.r && s[1] == key.g && s[2] == key.b) ? keyAlpha : 255;
  }
  return out;
}

}  // namespace

Result<std::vector<std::uint8_t>> render_styled_qr(const QRCodeOptions& options) {
  if (blankOnly(options.data)) return fail("QR code data cannot be empty");
  // Checked before anything is allocated: the canvas grows with the square of the size.
  if (options.size > MAX_QR_SIZE) return fail(qrSizeTooLargeMessage(options.size));

  const LevelChoice level = selectLevel(options.error_correction);
  if (level.warnWithLogo && options.logo_data) {
    log::warn(LOG_TARGET, "Logo embedding recommended with error correction 'Q' or 'H' for reliable scanning");
  }

  auto symbol = encodeQrSymbol(options.data, level.level);
  if (!symbol.ok()) return fail("Failed to generate QR code: " + symbol.error());

  const std::uint32_t span = symbol->width + 2 * QUIET_ZONE_MODULES;
  const std::uint32_t m = moduleSize(options.size, span);
  const std::uint32_t side = m * span;
  const Rgb& bg = options.background_color;
  Raster canvas = makeRaster(side, side, 3);
  for (std::size_t i = 0; i < canvas.pixels.size(); i += 3) {
    canvas.pixels[i] = bg.r;
    canvas.pixels[i + 1] = bg.g;
    canvas.pixels[i + 2] = bg.b;
  }

  const Paint paint(options, side);
  paintModules(canvas, symbol.value(), m, parseModuleShape(options.shape), parseCornerStyle(options.corner_style),
               paint);

  Raster image = side == options.size ? std::move(canvas) : scaleNearest(canvas, options.size);

  if (options.logo_data && !options.logo_data->empty()) {
    const float ratio = std::clamp(options.logo_size_ratio.value_or(DEFAULT_LOGO_RATIO), SMALLEST_LOGO_RATIO,
                                   level.largestLogoRatio);
    if (Status drawn = drawLogo(image, options.logo_data, ratio); !drawn.ok()) return fail(drawn.error());
  }

  const bool seeThrough = options.transparency && *options.transparency != 0;
  auto png = encodePng(seeThrough ? withTransparency(image, bg, *options.transparency) : image);
  if (!png.ok()) return fail("Failed to encode QR code image: " + png.error());
  return std::move(png).value();
}

}  // namespace linewright::engine
