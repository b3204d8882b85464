/*
 * Holds generate_qr_code. Its argument is read into a QRCodeOptions record, checkQrRequest checks
 * the logo ratio, logo byte count and code size before any work, and only then are the logo
 * decoded and the code rendered to PNG on the blocking pool. checkQrRequest also writes the
 * default ratio back, so the render sees a concrete logo_size_ratio. checkQrLogo runs the same
 * decoding check for callers that have only the logo bytes.
 */
#include "src/commands/qr_command.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "src/log/log.h"
#include "src/qr/qr_style.h"
#include "src/qr/styled_qr_renderer.h"

namespace linewright::engine {

namespace {

constexpr const char* COMMAND = "generate_qr_code";

}  // namespace

Status checkQrLogo(const Bytes& logo) {
  // Absent or empty bytes count as no logo and pass.
  if (!logo || logo->empty()) return {};
  if (auto decoded = decodeQrLogo(logo); !decoded.ok()) return fail(decoded.error());
  return {};
}

Status checkQrRequest(QRCodeOptions& options) {
  // Level H allows a logo up to 0.4 of the edge, every other level 0.3; for example ratio 0.35
  // passes at H and fails at M.
  const float largest = options.error_correction == "H" ? 0.4f : 0.3f;
  float ratio = DEFAULT_LOGO_RATIO;
  if (options.logo_size_ratio) {
    ratio = *options.logo_size_ratio;
    // Checked first so that 0 or -0.1 gets its own message rather than the range message.
    if (ratio <= 0.0f) return fail(logoRatioNotPositiveMessage(ratio));
    // isnan is needed because NaN fails both comparisons and would otherwise pass.
    if (ratio < SMALLEST_LOGO_RATIO || ratio > largest || std::isnan(ratio)) {
      return fail(logoRatioRangeMessage(largest, options.error_correction, ratio));
    }
  }
  if (options.logo_data && options.logo_data->size() > MAX_LOGO_BYTES) {
    return fail(logoDataSizeMessage(options.logo_data->size()));
  }
  if (options.size > MAX_QR_SIZE) return fail(qrSizeTooLargeMessage(options.size));
  // The renderer's own refusal of size 0, before any work, so that check-qr refuses it too.
  if (options.size == 0) return fail("Failed to encode QR code image: " + qrSizeZeroReason());
  // Written back only after every check passed; an absent ratio becomes DEFAULT_LOGO_RATIO.
  options.logo_size_ratio = ratio;
  return {};
}

CommandFuture generateQrCode(QRCodeOptions options) {
  const auto started = std::chrono::steady_clock::now();
  if (Status request = checkQrRequest(options); !request.ok()) return readyResult(fail(request.error()));

  return runBlocking(
      [options = std::move(options), started]() -> CommandResult {
        // The inner lambda lets every path, failures included, fall through to the timing log
        // below.
        CommandResult result = [&]() -> CommandResult {
          // Decoded once: the check's picture is the one drawn.
          std::optional<Raster> logo;
          if (options.logo_data && !options.logo_data->empty()) {
            auto decoded = decodeQrLogo(options.logo_data);
            if (!decoded.ok()) return fail(decoded.error());
            logo = std::move(decoded).value();
          }
          // A null pointer is passed when there is no logo or its bytes were empty.
          auto png = render_styled_qr(options, logo ? &*logo : nullptr);
          if (!png.ok()) return fail(png.error());
          return nlohmann::json::binary(std::move(png).value());
        }();
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
        log::info("linewright::commands", "QR code generation completed", {log::field("duration_ms", elapsed.count())});
        return result;
      },
      "QR code generation task failed: ");
}

void registerQrCommand(CommandRouter& router) {
  router.registerCommand(COMMAND, [](const ArgumentSource& src) -> CommandFuture {
    auto options = readQROptionsArgument(src, "options", COMMAND);
    if (!options.ok()) return readyResult(fail(options.error()));
    return generateQrCode(std::move(options).value());
  });
}

}  // namespace linewright::engine
