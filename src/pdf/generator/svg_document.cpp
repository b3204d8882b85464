#include "src/pdf/generator/svg_document.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <climits>
#include <cstring>
#include <optional>

namespace linewright::engine::pdf {
namespace {

Result<SvgSize> parseFailure(const QString& reason) { return fail("Failed to parse SVG: " + reason.toStdString()); }

QStringView localName(QStringView qualified) {
  const qsizetype colon = qualified.lastIndexOf(u':');
  return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool startsWithFragment(QStringView value) { return value.trimmed().startsWith(u'#'); }
bool startsWithData(QStringView value) { return value.trimmed().startsWith(u"data:", Qt::CaseInsensitive); }

// The first url(...) target in `text` that is not a "#..." fragment, if any.
std::optional<QString> outsideUrl(const QString& text) {
  static const QRegularExpression url(QStringLiteral("url\\s*\\(\\s*['\"]?\\s*([^'\")]*)"),
                                      QRegularExpression::CaseInsensitiveOption);
  auto it = url.globalMatch(text);
  while (it.hasNext()) {
    const QString target = it.next().captured(1).trimmed();
    if (!target.startsWith(u'#')) return target;
  }
  return std::nullopt;
}

// The reason a piece of style text reaches outside the document, or nothing.
std::optional<QString> styleProblem(const QString& text) {
  if (text.contains(QStringLiteral("@import"), Qt::CaseInsensitive)) return QStringLiteral("@import is not allowed");
  if (auto target = outsideUrl(text)) return "reference to \"" + *target + "\" outside the document is not allowed";
  return std::nullopt;
}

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
  if (svg.size() > std::size_t(INT_MAX)) return parseFailure(QStringLiteral("document too large"));
  QXmlStreamReader xml(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  // The SVG renderer reads without namespace processing, so an undeclared xlink prefix is
  // accepted there; the check must see the document the same way.
  xml.setNamespaceProcessing(false);
  RootSize root;
  bool sawRoot = false;
  int styleDepth = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        for (const auto& entity : xml.entityDeclarations()) {
          if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
            return parseFailure("external entity \"" + entity.name().toString() + "\" is not allowed");
        }
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
          return parseFailure(QStringLiteral("xml-stylesheet is not allowed"));
        break;
      case QXmlStreamReader::StartElement: {
        const QStringView element = localName(xml.qualifiedName());
        if (!sawRoot) {
          if (element != u"svg") return parseFailure("root element is <" + xml.qualifiedName().toString() + ">, not <svg>");
          sawRoot = true;
          root.width = xml.attributes().value(QStringLiteral("width")).toString();
          root.height = xml.attributes().value(QStringLiteral("height")).toString();
          root.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        }
        if (element == u"style") ++styleDepth;
        // Qt draws SVG text through the font database, which aborts the process when no
        // graphical application exists (the command-line tool, worker-only hosts).
        if ((element == u"text" || element == u"textArea") &&
            !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
          return parseFailure(QStringLiteral("text elements cannot be drawn without the graphical application's fonts"));
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
          const QStringView name = localName(attribute.qualifiedName());
          const QStringView value = attribute.value();
          if (name == u"href") {
            const bool allowed = startsWithFragment(value) || (element == u"image" && startsWithData(value));
            if (!allowed)
              return parseFailure("reference to \"" + value.toString() + "\" outside the document is not allowed");
          } else if (auto problem = styleProblem(value.toString())) {
            return parseFailure(*problem);
          }
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (localName(xml.qualifiedName()) == u"style" && styleDepth > 0) --styleDepth;
        break;
      case QXmlStreamReader::Characters:
        if (styleDepth > 0) {
          if (auto problem = styleProblem(xml.text().toString())) return parseFailure(*problem);
        }
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) {
    return parseFailure(xml.errorString() + " (line " + QString::number(xml.lineNumber()) + ", column " +
                        QString::number(xml.columnNumber()) + ")");
  }
  if (!sawRoot) return parseFailure(QStringLiteral("no <svg> element"));
  return rootSize(root);
}

Result<Raster> rasterizeSvg(std::string_view svg, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > std::uint32_t(INT_MAX) || height > std::uint32_t(INT_MAX))
    return fail("Failed to create pixmap for SVG rasterization");
  QImage canvas(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888_Premultiplied);
  if (canvas.isNull()) return fail("Failed to create pixmap for SVG rasterization");
  canvas.fill(Qt::transparent);

  QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return fail("Failed to parse SVG: the SVG renderer could not read the drawing");
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    renderer.render(&painter, QRectF(0, 0, width, height));
  }
  Raster out = makeRaster(width, height, 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(out.row(y), canvas.constScanLine(static_cast<int>(y)), out.rowBytes());
  }
  return out;
}

}  // namespace linewright::engine::pdf
