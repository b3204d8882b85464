#include "src/qr/qr_scan_verdict.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>

#include "src/image/image_decoder.h"
#include "src/qr/qr_encoder.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine {
namespace {

// Pixels per module at which every shape and figure is drawn out in full: the size at which a
// code is judged for what it shows rather than for how small it is.
constexpr std::uint32_t AMPLE_MODULE_PIXELS = 8;
constexpr std::uint8_t UNKNOWN_LOGO = 128;  // a vector logo with no raster to judge it by

// Which variation of the code to draw: as it is, without its logo, or in plain black on white.
struct Look {
  bool logo = true;
  bool plainColours = false;
};

bool vectorLogoPrinted(const QRCodeOptions& o) { return o.logo_vectorized.value_or(false) && o.logo_vector_data; }

// A printed PDF drops the raster logo whenever the logo is marked vectorised.
bool rasterLogoPrinted(const QRCodeOptions& o) {
  return !o.logo_vectorized.value_or(false) && o.logo_data && !o.logo_data->empty();
}

// The vector logo's stand-in: its source raster at the vector's ratio, or a grey box of that ratio.
Status drawVectorStandIn(Raster& image, const QRCodeOptions& o) {
  // The PDF does not limit the ratio; beyond the whole code a bigger logo changes nothing here.
  const float ratio = std::clamp(o.logo_size_ratio.value_or(DEFAULT_LOGO_RATIO), 0.0f, 1.0f);
  if (o.logo_data && !o.logo_data->empty()) return composite_qr_logo(image, o.logo_data, ratio, false);
  const LogoBox box = logoBox(image.width, image.height, 1, 1, ratio);
  for (std::uint32_t y = box.y; y < std::min(image.height, box.y + box.height); ++y) {
    std::uint8_t* row = image.row(y);
    for (std::uint32_t x = box.x; x < std::min(image.width, box.x + box.width); ++x)
      std::fill_n(row + std::size_t(x) * image.channels, 3, UNKNOWN_LOGO);
  }
  return {};
}

// The code as the page prints it, side x side RGB pixels: only the colour bytes are printed.
Result<Raster> printedLook(const QRCodeOptions& options, std::uint32_t side, Look look) {
  QRCodeOptions o = options;
  if (!rasterLogoPrinted(options) || !look.logo) o.logo_data = nullptr;
  if (look.plainColours) {
    o.foreground_color = {0, 0, 0};
    o.background_color = {255, 255, 255};
    o.foreground_gradient.reset();
    o.transparency.reset();
  }
  auto drawn = render_styled_qr_raster(o, side, false);
  if (!drawn.ok()) return drawn;
  Raster& image = drawn.value();
  if (look.logo && vectorLogoPrinted(options)) {
    if (Status st = drawVectorStandIn(image, options); !st.ok()) return fail(st.error());
  }
  if (image.channels != 4) return drawn;
  Raster colour = makeRaster(image.width, image.height, 3);
  const std::size_t count = std::size_t(image.width) * image.height;
  for (std::size_t i = 0; i < count; ++i) std::copy_n(image.pixels.data() + i * 4, 3, colour.pixels.data() + i * 3);
  return colour;
}

// Whether zxing-cpp reads exactly `data` from the picture.
bool zxingReads(const Raster& rgb, const std::string& data) {
  if (rgb.empty() || (rgb.channels != 3 && rgb.channels != 4)) return false;
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  const ZXing::ImageView view(rgb.pixels.data(), int(rgb.width), int(rgb.height),
                              rgb.channels == 4 ? ZXing::ImageFormat::RGBX : ZXing::ImageFormat::RGB);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return false;
  const auto& bytes = result.bytes();
  return bytes.size() == data.size() && std::equal(bytes.begin(), bytes.end(), data.begin(),
                                                   [](std::uint8_t b, char c) { return b == std::uint8_t(c); });
}

Result<bool> readsAt(const QRCodeOptions& options, std::uint32_t side, Look look, std::uint64_t* allowance,
                     Raster* keep = nullptr) {
  if (allowance) {
    std::uint64_t cost = std::uint64_t(side) * side;
    // The logo's pixels are decoded again for each picture that shows it.
    const bool logoDrawn = look.logo && (rasterLogoPrinted(options) || vectorLogoPrinted(options)) &&
                           options.logo_data && !options.logo_data->empty();
    if (logoDrawn) {
      if (auto logo = readImageSize(options.logo_data->data(), options.logo_data->size())) {
        cost += std::uint64_t(logo->width) * logo->height;
      }
    }
    if (cost > *allowance) return fail(std::string(QR_SCAN_ALLOWANCE_SPENT));
    *allowance -= cost;
  }
  auto picture = printedLook(options, side, look);
  if (!picture.ok()) return fail(picture.error());
  const bool reads = zxingReads(picture.value(), options.data);
  if (keep) *keep = std::move(picture).value();
  return reads;
}

std::string_view levelText(QrLevel level) {
  switch (level) {
    case QrLevel::L: return "L";
    case QrLevel::M: return "M";
    case QrLevel::Q: return "Q";
    case QrLevel::H: return "H";
  }
  return "M";
}

}  // namespace

Result<QrScanVerdict> qr_scan_verdict(const QRCodeOptions& options, std::uint64_t* allowance, Raster* printed) {
  const QrLevel level = selectLevel(options.error_correction).level;
  QrScanVerdict verdict;
  verdict.level = std::string(levelText(level));

  auto asItIs = readsAt(options, options.size, {}, allowance, printed);
  if (!asItIs.ok()) return fail(asItIs.error());
  if (asItIs.value()) return verdict;

  // Unreadable at its size. Take away the logo, then draw every module out in full, then take
  // away the colours, and name the first change that makes the code readable.
  verdict.outcome = QrScanOutcome::DoesNotScan;
  const bool hasLogo = rasterLogoPrinted(options) || vectorLogoPrinted(options);
  if (hasLogo) {
    auto withoutLogo = readsAt(options, options.size, {false, false}, allowance);
    if (!withoutLogo.ok()) return fail(withoutLogo.error());
    if (withoutLogo.value()) {
      verdict.reason = QrScanReason::LogoTooLarge;
      return verdict;
    }
  }
  auto symbol = encodeQrSymbol(options.data, level);
  if (!symbol.ok()) return fail("Failed to generate QR code: " + symbol.error());
  const std::uint32_t ample =
      std::min(MAX_QR_SIZE, std::max(options.size, (symbol->width + 2 * QUIET_ZONE_MODULES) * AMPLE_MODULE_PIXELS));
  if (ample > options.size) {
    auto larger = readsAt(options, ample, {}, allowance);
    if (!larger.ok()) return fail(larger.error());
    if (larger.value()) {
      verdict.outcome = QrScanOutcome::ScansOnlyLarger;
      verdict.reason = QrScanReason::ModulesTooSmall;
      return verdict;
    }
  }
  if (hasLogo) {
    auto withoutLogo = readsAt(options, ample, {false, false}, allowance);
    if (!withoutLogo.ok()) return fail(withoutLogo.error());
    if (withoutLogo.value()) {
      verdict.reason = QrScanReason::LogoTooLarge;
      return verdict;
    }
  }
  auto plain = readsAt(options, ample, {false, true}, allowance);
  if (!plain.ok()) return fail(plain.error());
  verdict.reason = plain.value() ? QrScanReason::LowContrast : QrScanReason::StyleUnreadable;
  return verdict;
}

Result<Raster> qr_printed_raster(const QRCodeOptions& options, std::uint32_t side) {
  return printedLook(options, side, {});
}

bool qr_raster_reads(const Raster& picture, const std::string& data) { return zxingReads(picture, data); }

std::string_view qrScanOutcomeCode(QrScanOutcome outcome) {
  switch (outcome) {
    case QrScanOutcome::Scans: return "scans";
    case QrScanOutcome::ScansOnlyLarger: return "scans_only_larger";
    case QrScanOutcome::DoesNotScan: return "does_not_scan";
  }
  return "does_not_scan";
}

std::string_view qrScanReasonCode(QrScanReason reason) {
  switch (reason) {
    case QrScanReason::None: return "none";
    case QrScanReason::SeeThroughBackground: return "see_through_background";
    case QrScanReason::LogoTooLarge: return "logo_too_large";
    case QrScanReason::ModulesTooSmall: return "modules_too_small";
    case QrScanReason::LowContrast: return "low_contrast";
    case QrScanReason::StyleUnreadable: return "style_unreadable";
    case QrScanReason::CoveredOnPage: return "covered_on_page";
    case QrScanReason::WatermarkOverIt: return "watermark_over_it";
  }
  return "none";
}

std::string qrScanVerdictText(const QrScanVerdict& verdict) {
  std::string reason;
  switch (verdict.reason) {
    case QrScanReason::None: break;
    case QrScanReason::SeeThroughBackground: reason = "see-through background: scans only on light paper"; break;
    case QrScanReason::LogoTooLarge: reason = "the logo covers too much for level " + verdict.level; break;
    case QrScanReason::ModulesTooSmall: reason = "modules too small at this size"; break;
    case QrScanReason::LowContrast: reason = "low contrast between foreground and background"; break;
    case QrScanReason::StyleUnreadable: reason = "a scanner cannot read this styling"; break;
    case QrScanReason::CoveredOnPage: reason = "something printed over it hides its modules"; break;
    case QrScanReason::WatermarkOverIt: reason = "the watermark runs through it"; break;
  }
  switch (verdict.outcome) {
    case QrScanOutcome::Scans: return reason.empty() ? "Scans when printed" : "Scans when printed (" + reason + ")";
    case QrScanOutcome::ScansOnlyLarger: return "Scans only at larger sizes: " + reason;
    case QrScanOutcome::DoesNotScan: return "Will not scan when printed: " + reason;
  }
  return reason;
}

}  // namespace linewright::engine
