#pragma once
// The QR code editor's rules without widgets: working options from an element and the remembered
// options, the data change rule with truncation, the selector labels, colour mode and background
// rules, the logo ratio slider and its warnings.

#include <optional>
#include <string>
#include <vector>

#include "document/qr_options.h"

namespace linewright::ui {

inline constexpr double QR_SIZE_STEP = 10;                   // px
inline constexpr int TRUNCATION_MESSAGE_MS = 5000;            // data truncation message
inline constexpr int LOGO_ERROR_MS = 5000;                    // logo and vectorise errors
inline constexpr int QR_PREVIEW_DEBOUNCE_MS = 300;            // working options to the QR preview render
inline constexpr int RESIZE_MAX_SIDE_PX = 8000;               // logo downscaling
inline constexpr double RESIZE_JPEG_QUALITY = 0.92;

// The working options: convertElementOptionsToQROptions of the element's options, or
// defaultEditorQROptions() without one (document/qr_options.h). The shell stores every editor field
// in the element, so the element alone is the truth, also after undo and redo.
document::QROptions workingQROptions(const document::QRCodeElement* element);
// The gradient the gradient controls show: the working one in gradient mode, else start = end =
// foreground and "diagonal".
document::QRGradient shownGradient(const document::QROptions& options);
// The end colour a new gradient starts with, so that choosing a gradient visibly changes the code:
// the program's purple (#7c3aed), or blue (#0066cc) when `start` is that purple.
document::Color defaultGradientEnd(const document::Color& start);

struct DataChange {
  std::string data;                    // the text to store
  std::optional<std::size_t> cutTo;    // the capacity when the text had to be cut
};
// The data change rule: text longer than the level's capacity (UTF-16 units) is cut to it.
DataChange applyDataChange(const std::string& text, document::QrLevel level);
// True when `length` is above 90 % of `capacity`.
bool dataApproachingLimit(std::size_t length, std::size_t capacity);

// `text` cut to `units` UTF-16 units followed by "..." when longer.
std::string cutWithEllipsis(const std::string& text, std::size_t units);
// The code selector's entry: data cut to 50, or "{defaultLabel} {n}" for empty data (n from 1).
std::string qrSelectorLabel(const std::string& data, int index, const std::string& defaultLabel);
// The "Editing" line's value: data cut to 40, or the default label.
std::string qrEditingLabel(const std::string& data, const std::string& defaultLabel);

// Solid <-> gradient; choosing the active mode gives the options unchanged.
document::QROptions withColorMode(document::QROptions options, document::ColorMode mode);
// Background colour with its transparency: 100 on exactly white, 0 otherwise.
document::QROptions withBackground(document::QROptions options, const document::Color& color);
// The lists' texts as choices: a level outside L/M/Q/H is "M", a shape outside the accepted set
// "square" ("circles" is "circle"), a corner style outside the four names "square".
document::QrLevel storedLevel(const std::string& level);
document::ModuleShape storedShape(const std::string& shape);
document::CornerStyle storedCornerStyle(const std::string& style);
// A slider size that is a whole number within 50..500; none otherwise (ignored).
std::optional<double> acceptedQrSize(double value);

// The logo size slider: 10 to 40 at "H", else 10 to 30 (percent).
int logoSliderMaximum(document::QrLevel level);
// Slider position p (percent) to the stored ratio, held to the level's range.
double logoRatioFromSlider(int percent, document::QrLevel level);
// Ratio (0.2 when unset) as a whole percentage.
int logoSizePercent(std::optional<double> ratio);
// The English warning above a ratio of 0.3; none at or below.
std::optional<std::string> logoRatioWarning(std::optional<double> ratio, document::QrLevel level);
// The same warning's catalogue key ("qrEditor.logoSizeWarningAtH" at level H,
// "qrEditor.logoSizeWarningBelowH" below it); none at or below 0.3.
std::optional<std::string> logoRatioWarningKey(std::optional<double> ratio, document::QrLevel level);
// The advice shown under a logo: the ratio warning when there is one, else, at level L or M,
// "qrEditor.logoLevelAdvice" (a logo covers modules that only Q or H can spare).
std::optional<std::string> logoAdviceKey(std::optional<double> ratio, document::QrLevel level);
// The file-size message's two values, MB with one decimal: bytes / 1 000 000 and 5 242 880 / 1 000 000.
std::pair<std::string, std::string> logoFileSizeValues(std::size_t bytes);
// Options after a logo upload: the bytes, the current ratio or 0.2, raster form.
document::QROptions withUploadedLogo(document::QROptions options, document::Bytes logo);
// Options without the logo, its ratio and its vector form (`logoVectorized` false).
document::QROptions withoutLogo(document::QROptions options);

}  // namespace linewright::ui
