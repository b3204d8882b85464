#pragma once
// The canvas's arithmetic without widgets: zoom and position clamping, the resize rules, the
// ruled lines, cache keys and image typing, and the placement search for new elements.
// Lengths are millimetres in content-area coordinates (y upwards) unless a name says px.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/qr_options.h"
#include "document/template_document.h"
#include "ui/shell/ui_state.h"

namespace linewright::ui {

using document::PositionBounds;

inline constexpr double DEFAULT_IMAGE_PREVIEW_MM = 50.0;
inline constexpr double MOVEMENT_THRESHOLD_PX = 5.0;
inline constexpr double MIN_QR_RESIZE_PX = 50.0;     // size units
inline constexpr double MIN_TEXT_HEIGHT_PX = 4.0;    // screen px of glyph height
inline constexpr double MIN_IMAGE_SIZE_PX = 8.0;     // screen px
inline constexpr double POINTS_TO_MM = units::MM_PER_PT_ESTIMATE;  // mm per typographic point, for footprints
inline constexpr double TOUCH_DRAG_THRESHOLD_PX = 10.0;
inline constexpr int TOUCH_MOUSE_GUARD_MS = 120;
inline constexpr double RESIZE_HANDLE_PX = 44.0;     // grab square, centred on the bottom-right corner
inline constexpr double RESIZE_MARK_PX = 8.0;        // legs of the drawn triangle
inline constexpr double TEXT_BOX_PADDING_PX = 4.0;   // around a text's glyphs: room to grab it

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
// Lower-left corner and size, mm.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

// The page the settings print on, mm.
engine::PageDimensions pageOf(const document::TemplateSettings& settings);

// max(min, min(max, value)).
double clampZoom(double value, double min = MIN_ZOOM, double max = MAX_ZOOM);

// Keeps (x, y) and a footprint of width x height (0 = none) inside the bounds; the range for x is
// low..high-width when not empty, else low. A non-finite result gives the fallback position.
Point clampPositionToBounds(const PositionBounds& bounds, double x, double y, double fallbackX, double fallbackY,
                            double width = 0, double height = 0);

// The clamp applied while dragging: an element larger than the area rests at the bottom-left
// corner; without a footprint only the anchor is kept inside. Non-finite gives `initial`.
Point clampDragPosition(const PositionBounds& bounds, Point wanted, std::optional<double> width,
                        std::optional<double> height, Point initial);

enum class AxisLock { None, X, Y };
struct EffectiveDelta {
  double delta = 0;       // px
  AxisLock lock = AxisLock::None;  // the lock to keep for the rest of the gesture
};
// The delta of the locked axis; unlocked, the larger magnitude (dy on a tie) and, beyond 5 px, a new lock.
EffectiveDelta getEffectiveDelta(double dx, double dy, AxisLock lock);

// What a resize gesture captured at its start.
struct ResizeStart {
  document::ElementKind kind = document::ElementKind::None;
  double initialSize = 0;            // QR: size units
  double initialGlyphHeightPx = 0;   // text: font size / POINTS_PER_MM x zoom
  double initialWidthPx = 0, initialHeightPx = 0;  // image, each at least 10
  std::optional<double> aspectRatio;  // image width / height; none when the height is 0
  bool ratioLocked = true;            // image: false when Shift was held at the press
};
struct SizeMm {
  double width = 0, height = 0;  // mm
};
// The size an image element is printed at, by the page's rule (geometry::imageElementSize): both
// dimensions as set; one set, the other from the picture's proportions; neither, the picture's
// natural size (`natural`, at 96 per inch) reduced to fit `contentWidthMm` and 50 mm of height,
// never enlarged. None when a side is unset and `natural` is unknown or empty.
std::optional<SizeMm> printedImageSize(std::optional<double> widthMm, std::optional<double> heightMm,
                                       std::optional<SizeMm> natural, double contentWidthMm);
// Captures the start of a resize of an image whose size is width x height mm (unset = 50 mm).
ResizeStart imageResizeStart(std::optional<double> widthMm, std::optional<double> heightMm, double zoom,
                             bool ratioLocked);
struct ResizeResult {
  AxisLock lock = AxisLock::None;
  double qrSize = 0;                 // size units, before the shell's rounding
  double fontSize = 0;               // points
  double widthMm = 0, heightMm = 0;  // image
};
// Size after a pointer movement of (dx, dy) screen px (dy positive downwards) at `zoom`.
ResizeResult computeResizeResult(const ResizeStart& start, double dx, double dy, AxisLock lock, double zoom);

// Distances below the content area's top edge of the ruled lines, mm; empty when none fit.
std::vector<double> ruledLineOffsets(double usableHeight, double spacing, double startOffset, double endOffset);

// Fingerprints of logo and image bytes (document/qr_options.h).
using document::computeImageFingerprint;
// The element's id and every option that changes its picture; the position is not part of it.
std::string getQrCacheKey(const document::QRCodeElement& element);
// "image/jpeg", "image/png", "image/gif", "image/webp" or "" (unknown), from the first bytes.
std::string detectImageMimeType(std::span<const std::uint8_t> bytes);

// The placement candidates: `start`, then rings of radius step, 2 x step, ... up to maxRadius.
std::vector<Point> spiralPositions(Point start, double step, double maxRadius);
// True unless one rectangle lies wholly left of, right of, below or above the other.
bool elementsOverlap(const Rect& a, const Rect& b);
// The rectangle lies fully within the bounds.
bool isPositionValid(const Rect& rect, const PositionBounds& bounds);
// The first spiral candidate (clamped into the bounds) that overlaps nothing; else the start, clamped.
Point findNonOverlappingPosition(double width, double height, const std::vector<Rect>& existing,
                                 const PositionBounds& bounds, std::optional<Point> preferred);

// Footprints used by the placement search, of every element of the document.
std::vector<Rect> placementFootprints(const document::TemplateDocument& document);
// Where a new element of default size lands on `document`.
Point placeNewQr(const document::TemplateDocument& document, double size = document::DEFAULT_QR_SIZE);
Point placeNewText(const document::TemplateDocument& document, double fontSize = 24);
Point placeNewImage(const document::TemplateDocument& document);

// The side of a QR code on paper, mm.
inline double qrSideMm(double size) { return size / document::PIXELS_TO_MM; }
// The footprint used when dragging or nudging an image: its size when both are set and above 0.
std::optional<Rect> imageDragFootprint(const document::ImageElement& image);
// The footprint kept inside the bounds while an element is dragged or moved by the arrow keys:
// a QR code's square, an image's size when both are set, none (the anchor only) for text.
std::optional<SizeMm> moveFootprint(const document::QRCodeElement& code);
std::optional<SizeMm> moveFootprint(const document::TextElement& text);
std::optional<SizeMm> moveFootprint(const document::ImageElement& image);

// Position text to one decimal, as the status line shows it ("12.5").
std::string oneDecimal(double value);

}  // namespace linewright::ui
