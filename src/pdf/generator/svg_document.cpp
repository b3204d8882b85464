#include "src/pdf/generator/svg_document.h"

#include <QByteArray>
#include <QRegularExpression>
#include <climits>
#include <cstring>
#include <optional>

#include "src/image/gui_imaging.h"
#include "src/image/svg_checks.h"

namespace linewright::engine::pdf {
namespace {

Result<SvgSize> parseFailure(const QString& reason) { return fail("Failed to parse SVG: " + reason.toStdString()); }

// A length in CSS pixels; `reference` resolves percentages. Nothing when the text is no length.
std::optional<float> cssPixels(QStringView text, float reference) {
  const QString t = text.trimmed().toString();
  static const QRegularExpression re(QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*([a-zA-Z%]*)$"));
  const auto m = re.match(t);
  if (!m.hasMatch()) return std::nullopt;
  bool ok = false;
  const float number = m.captured(1).toFloat(&ok);
  if (!ok) return std::nullopt;
  const QString unit = m.captured(2).toLower();
  if (unit.isEmpty() || unit == u"px") return number;
  if (unit == u"in") return number * 96.0f;
  if (unit == u"cm") return number * 96.0f / 2.54f;
  if (unit == u"mm") return number * 96.0f / 25.4f;
  if (unit == u"pt") return number * 96.0f / 72.0f;
  if (unit == u"pc") return number * 16.0f;
  if (unit == u"%") return number / 100.0f * reference;
  return std::nullopt;
}

struct RootSize {
  QString width, height, viewBox;
};

Result<SvgSize> rootSize(const RootSize& root) {
  float vbWidth = 0, vbHeight = 0;
  if (!root.viewBox.isEmpty()) {
    const QStringList parts = root.viewBox.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    bool okW = false, okH = false;
    if (parts.size() == 4) {
      vbWidth = parts[2].toFloat(&okW);
      vbHeight = parts[3].toFloat(&okH);
    }
    if (!okW || !okH) return parseFailure("invalid viewBox \"" + root.viewBox + "\"");
  }
  SvgSize size{vbWidth, vbHeight};
  if (!root.width.isEmpty()) {
    const auto w = cssPixels(root.width, vbWidth);
    if (!w) return parseFailure("invalid width \"" + root.width + "\"");
    size.width = *w;
  }
  if (!root.height.isEmpty()) {
    const auto h = cssPixels(root.height, vbHeight);
    if (!h) return parseFailure("invalid height \"" + root.height + "\"");
    size.height = *h;
  }
  return size;
}

}  // namespace

Result<SvgSize> inspectSvg(std::string_view svg) {
  const auto checked = checkSvgDocument(svg);
  if (!checked.ok()) return fail("Failed to parse SVG: " + checked.error());
  return rootSize(RootSize{QString::fromStdString(checked->width), QString::fromStdString(checked->height),
                           QString::fromStdString(checked->viewBox)});
}

Result<Raster> rasterizeSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > std::uint32_t(INT_MAX) || height > std::uint32_t(INT_MAX))
    return fail("Failed to create pixmap for SVG rasterization");
  auto imaging = guiImaging();
  if (!imaging) return fail("Failed to parse SVG: " + imaging.error());
  return (*imaging)->drawSvg(svg, width, height);
}

}  // namespace linewright::engine::pdf
