#include "src/image/svg_checks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <climits>
#include <optional>

namespace linewright::engine {
namespace {

Error refusal(const QString& reason) { return fail(reason.toStdString()); }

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

}  // namespace

Result<SvgRootAttributes> checkSvgDocument(std::string_view svg) {
  if (svg.size() > std::size_t(INT_MAX)) return fail("document too large");
  QXmlStreamReader xml(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  // The SVG renderer reads without namespace processing, so an undeclared xlink prefix is
  // accepted there; the check must see the document the same way.
  xml.setNamespaceProcessing(false);
  SvgRootAttributes root;
  bool sawRoot = false;
  int styleDepth = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::DTD:
        for (const auto& entity : xml.entityDeclarations()) {
          if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
            return refusal("external entity \"" + entity.name().toString() + "\" is not allowed");
        }
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
          return refusal(QStringLiteral("xml-stylesheet is not allowed"));
        break;
      case QXmlStreamReader::StartElement: {
        const QStringView element = localName(xml.qualifiedName());
        if (!sawRoot) {
          if (element != u"svg") return refusal("root element is <" + xml.qualifiedName().toString() + ">, not <svg>");
          sawRoot = true;
          root.width = xml.attributes().value(QStringLiteral("width")).toString().toStdString();
          root.height = xml.attributes().value(QStringLiteral("height")).toString().toStdString();
          root.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString().toStdString();
        }
        if (element == u"style") ++styleDepth;
        // Qt draws SVG text through the font database, which aborts the process when no
        // graphical application exists (the command-line tool, worker-only hosts).
        if ((element == u"text" || element == u"textArea") &&
            !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
          return refusal(QStringLiteral("text elements cannot be drawn without the graphical application's fonts"));
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
          const QStringView name = localName(attribute.qualifiedName());
          const QStringView value = attribute.value();
          if (name == u"href") {
            const bool allowed = startsWithFragment(value) || (element == u"image" && startsWithData(value));
            if (!allowed) return refusal("reference to \"" + value.toString() + "\" outside the document is not allowed");
          } else if (auto problem = styleProblem(value.toString())) {
            return refusal(*problem);
          }
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        if (localName(xml.qualifiedName()) == u"style" && styleDepth > 0) --styleDepth;
        break;
      case QXmlStreamReader::Characters:
        if (styleDepth > 0) {
          if (auto problem = styleProblem(xml.text().toString())) return refusal(*problem);
        }
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) {
    return refusal(xml.errorString() + " (line " + QString::number(xml.lineNumber()) + ", column " +
                   QString::number(xml.columnNumber()) + ")");
  }
  if (!sawRoot) return fail("no <svg> element");
  return root;
}

Status checkSvgPicture(QImageReader& reader, const std::uint8_t* data, std::size_t size) {
  const QByteArray format = reader.format();
  if (format == "svgz") return fail("SVG picture refused: compressed SVG cannot be checked");
  if (format != "svg") return {};
  const auto checked = checkSvgDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!checked.ok()) return fail("SVG picture refused: " + checked.error());
  return {};
}

}  // namespace linewright::engine
