#pragma once
// Whether a styled QR code will scan once printed: the code is drawn as it will look on white
// paper and read back with zxing-cpp; when it cannot be read, a few variations of it tell why.

#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/result.h"
#include "src/image/raster.h"
#include "src/payload/template_data.h"

namespace linewright::engine {

enum class QrScanOutcome {
  Scans,            // the decoded text equals the data
  ScansOnlyLarger,  // unreadable at this size, readable with bigger modules
  DoesNotScan,      // unreadable whatever the size
};

enum class QrScanReason {
  None,                  // nothing to say (only with Scans)
  SeeThroughBackground,  // no longer given: the page prints every background opaque (kept for its code)
  LogoTooLarge,          // the logo hides more than the level's error correction restores
  ModulesTooSmall,       // with ScansOnlyLarger: the module shapes do not survive this size
  LowContrast,           // foreground and background (or gradient) too alike to tell apart
  StyleUnreadable,       // none of the above explains it: the styling itself defeats the decoder
  CoveredOnPage,         // in place: a text, picture or code printed over it hides modules
  WatermarkOverIt,       // in place: the watermark runs through it
};

struct QrScanVerdict {
  QrScanOutcome outcome = QrScanOutcome::Scans;
  QrScanReason reason = QrScanReason::None;
  std::string level;  // the level the code is encoded at: "L", "M", "Q" or "H"
};

// The verdict for one code at its `size` (96 pixels per inch, the pixels of the preview and of
// generate_qr_code), drawn as the page prints it: only its colours (a see-through background comes
// out in its own colour), a vectorised logo is judged by the
// raster it was traced from at the vector logo's ratio (an opaque box of that ratio when there is
// no raster). Reads the same options as the renderer. Failure: the renderer's messages (empty
// data, data too long for the level, size above 4096).
// `pixelAllowance`, when given, pays for every picture the verdict draws and reads (side x side
// pixels each); a picture that no longer fits ends the verdict with QR_SCAN_ALLOWANCE_SPENT, so a
// page of thousands of codes is checked in bounded time. `printed`, when given, receives the code as
// judged at its size (qr_printed_raster's picture).
Result<QrScanVerdict> qr_scan_verdict(const QRCodeOptions& options, std::uint64_t* pixelAllowance = nullptr,
                                      Raster* printed = nullptr);

// The failure of qr_scan_verdict when its pixel allowance is spent.
inline constexpr std::string_view QR_SCAN_ALLOWANCE_SPENT = "not checked: the pixels allowed for checking are spent";

// The code as the page prints it at side x side pixels: RGB, see-through parts in their own colour,
// the raster logo left out when the logo is vectorised and the vector logo's stand-in drawn instead.
// Failure: the renderer's messages.
Result<Raster> qr_printed_raster(const QRCodeOptions& options, std::uint32_t side);
// Whether zxing-cpp reads exactly `data` from an RGB or RGBA picture (false for an empty one).
bool qr_raster_reads(const Raster& picture, const std::string& data);

// Stable ASCII codes for scripts and for the interface's catalogue keys: "scans",
// "scans_only_larger", "does_not_scan"; "none", "see_through_background", "logo_too_large",
// "modules_too_small", "low_contrast", "style_unreadable", "covered_on_page", "watermark_over_it".
std::string_view qrScanOutcomeCode(QrScanOutcome outcome);
std::string_view qrScanReasonCode(QrScanReason reason);

// The English sentence of a verdict, as the English catalogue words it, e.g. "Will not scan when
// printed: the logo covers too much for level L"; used where no catalogue is loaded (command line).
std::string qrScanVerdictText(const QrScanVerdict& verdict);

}  // namespace linewright::engine
