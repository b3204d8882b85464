#pragma once
// The live template the editor holds: page and line settings, three element lists and
// an optional watermark. Plain values; image and logo bytes are shared immutable buffers,
// so copying a document (history snapshots, payloads) never copies megabytes.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "src/core/units.h"
#include "src/payload/qr_names.h"
#include "src/payload/template_data.h"

namespace linewright::document {

using Bytes = engine::Bytes;  // null = no data
using Margins = engine::Margins;
using Position = engine::Position;
// An RGB colour as a file may carry it: three numbers 0..255, fractions possible (editors write integers).
using Color = std::array<double, 3>;

inline constexpr double A4_WIDTH_MM = 210.0;
inline constexpr double A4_HEIGHT_MM = 297.0;
using engine::PageDimensions;
using engine::pageDimensions;
inline constexpr double PIXELS_TO_MM = units::PX_PER_MM;  // px per mm at 96 per inch
inline constexpr double POINTS_PER_MM = units::PT_PER_MM;  // the canvas shows font sizes with it
inline constexpr double DEFAULT_LINE_SPACING = 10.0;               // mm
inline constexpr Margins DEFAULT_MARGINS{20.0, 20.0, 20.0, 20.0};  // mm
inline constexpr double DEFAULT_LINE_START_OFFSET = 0.0;           // mm
inline constexpr double DEFAULT_LINE_END_OFFSET = 0.0;             // mm
inline constexpr double DEFAULT_QR_SIZE = 200.0;                   // px
inline constexpr double DEFAULT_TRANSPARENCY_WHITE = 100.0;        // percent

using engine::CornerStyle;
using engine::GradientDirection;
using engine::ModuleShape;
using engine::QrLevel;
inline constexpr CornerStyle DEFAULT_QR_CORNER_STYLE = CornerStyle::Square;

// The three kinds of element, each in its own list; None stands for no element (an empty selection).
enum class ElementKind { None, Qr, Text, Image };

struct GradientOptions {
  Color start_color{0, 0, 0};
  Color end_color{0, 0, 0};
  GradientDirection direction = GradientDirection::Horizontal;
  friend bool operator==(const GradientOptions&, const GradientOptions&) = default;
};

// Content and styling of one QR code, in the document's own form. Optional fields are what a file
// may leave out; a code read from a file or added by the shell has transparency and corner style
// set (document/qr_options.h).
struct QRCodeOptions {
  std::string data;
  double size = DEFAULT_QR_SIZE;  // px, editors keep 50..500
  Color foreground_color{0, 0, 0};
  Color background_color{255, 255, 255};
  QrLevel error_correction = QrLevel::M;
  ModuleShape shape = ModuleShape::Square;
  std::optional<GradientOptions> foreground_gradient;
  Bytes logo_data;  // null = absent; a non-null empty buffer is a present, empty list
  std::optional<double> logo_size_ratio;
  std::optional<bool> logo_vectorized;
  std::optional<std::string> logo_vector_data;  // SVG text
  std::optional<double> transparency;           // percent 0..100
  std::optional<CornerStyle> corner_style;
  // Equal values; image and logo buffers compare by identity (a new file is a new buffer).
  friend bool operator==(const QRCodeOptions&, const QRCodeOptions&) = default;
};

struct QRCodeElement {
  static constexpr ElementKind kind = ElementKind::Qr;
  std::string id;
  QRCodeOptions options;
  Position position;  // mm, lower-left corner
  friend bool operator==(const QRCodeElement&, const QRCodeElement&) = default;
};

struct TextElement {
  static constexpr ElementKind kind = ElementKind::Text;
  std::string id;
  std::string text;
  std::string font = "Helvetica";
  double font_size = 24;  // pt, above 0
  Color color{0, 0, 0};
  Position position{10, 10};  // mm, left end of the text line
  friend bool operator==(const TextElement&, const TextElement&) = default;
};

struct ImageElement {
  static constexpr ElementKind kind = ElementKind::Image;
  std::string id;
  Bytes image_data;  // null or empty = placeholder without an image
  std::optional<double> width;   // mm, none = automatic
  std::optional<double> height;  // mm, none = automatic
  Position position{10, 10};     // mm, lower-left corner

  bool hasImage() const { return image_data && !image_data->empty(); }
  // Equal values; image and logo buffers compare by identity (a new file is a new buffer).
  friend bool operator==(const ImageElement&, const ImageElement&) = default;
};

struct Watermark {
  std::string text;
  double font_size = 48;  // pt
  Color color{128, 128, 128};
  double opacity = 0.3;  // 0..1
  double angle = 45;     // degrees
  friend bool operator==(const Watermark&, const Watermark&) = default;
};

using engine::LineStyle;
using engine::MarginRule;
using engine::PageSize;
using engine::Ruling;
using engine::RulingKind;

struct TemplateSettings {
  PageSize pageSize = PageSize::A4;
  Ruling ruling;                              // default: black 0.5 pt solid ruled lines
  double lineSpacing = DEFAULT_LINE_SPACING;  // mm
  Margins margins = DEFAULT_MARGINS;          // mm
  std::optional<double> lineStartOffset;      // mm, none counts as 0
  std::optional<double> lineEndOffset;        // mm, none counts as 0
  friend bool operator==(const TemplateSettings&, const TemplateSettings&) = default;
};

// The whole document. `settings` is the template's page and line settings.
struct TemplateDocument {
  TemplateSettings settings;
  std::vector<QRCodeElement> qrCodeElements;
  std::vector<TextElement> textElements;
  std::vector<ImageElement> imageElements;
  std::optional<Watermark> watermark;
};

// Settings of a new document: spacing 10, margins 20 on every side, offsets 0.
TemplateSettings initialTemplate();
// A new document: initial settings, no elements, no watermark.
TemplateDocument initialDocument();

// The range an element position may take, mm: x in [minX, maxX], y in [minY, maxY].
struct PositionBounds {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};
// Usable width and height inside the margins of a page of size `page`, each margin first held to
// [0, page dimension]; never negative.
PositionBounds positionBounds(const Margins& margins, PageSize page);
// The same on an A4 page.
PositionBounds positionBounds(const Margins& margins);
// The same for the settings' own margins and page size.
PositionBounds positionBounds(const TemplateSettings& settings);

// "element-{ms}-{9 base-36 characters}", for elements the shell adds.
std::string generateElementId();
// "{prefix}-{ms}-{9 base-36 characters}", e.g. prefix "text" or "image".
std::string generatePrefixedId(const std::string& prefix);
// "qr-{ms}-{index}-{9 base-36 characters}", for QR codes read from a list without an id.
std::string generateIndexedQRId(std::size_t index);
// Nine random characters from 0-9 and a-z.
std::string randomBase36(std::size_t count = 9);
// Milliseconds since the epoch, now.
long long nowMilliseconds();

}  // namespace linewright::document
