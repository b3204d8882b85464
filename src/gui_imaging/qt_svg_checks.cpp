#include "src/gui_imaging/qt_svg_checks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <climits>
#include <cstdio>
#include <optional>

#include <QGuiApplication>

#include "src/gui_imaging/svg_embedded.h"

namespace linewright::engine {
namespace {

// Quoted values are cut to this many characters in messages: a data: URL may hold megabytes.
constexpr qsizetype QUOTED_VALUE_CHARACTERS = 80;

// The state of one check, shared by the document and every drawing embedded in it.
struct Walk {
  double pictureBytes = 0;  // what the embedded pictures seen so far take decoded, at 4 bytes a pixel
  int limitMb = 0;          // the engine's decoding limit
};

QString quoted(QStringView value) {
  if (value.size() <= QUOTED_VALUE_CHARACTERS) return u'"' + value.toString() + u'"';
  return u'"' + value.left(QUOTED_VALUE_CHARACTERS).toString() + QStringLiteral("\u2026\"");
}

// A refusal at `depth` (0: the document itself) with its reason.
Error refusal(int depth, const QString& reason) {
  if (depth == 0) return fail(reason.toStdString());
  return fail(("in the drawing embedded at level " + QString::number(depth) + ": " + reason).toStdString());
}

QStringView localName(QStringView qualified) {
  const qsizetype colon = qualified.lastIndexOf(u':');
  return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool startsWithFragment(QStringView value) { return value.trimmed().startsWith(u'#'); }
// Exactly the references Qt reads as data: any other text, "DATA:" included, Qt opens as a file.
bool startsWithData(QStringView value) { return value.trimmed().startsWith(u"data:"); }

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

QString outsideReference(QStringView target) {
  return "reference to " + quoted(target) + " outside the document is not allowed";
}

// The reason a piece of style text reaches outside the document, or nothing.
std::optional<QString> styleProblem(const QString& text) {
  if (text.contains(QStringLiteral("@import"), Qt::CaseInsensitive)) return QStringLiteral("@import is not allowed");
  if (auto target = outsideUrl(text)) return outsideReference(*target);
  return std::nullopt;
}

Result<SvgRootAttributes> checkDocument(std::string_view svg, int depth, Walk& walk);

// An <image>'s data: URL: every drawing Qt could take from it is checked like the document, one
// level deeper, and every picture counts toward the embedded pictures' decoded size.
Status checkEmbedded(QStringView reference, int depth, Walk& walk) {
  double largest = 0;
  for (const QByteArray& bytes : embeddedPictureBytes(reference)) {
    auto inspected = inspectEmbeddedPicture(bytes);
    if (!inspected) return refusal(depth + 1, QString::fromStdString(inspected.error()));
    const EmbeddedPicture& picture = *inspected;
    QSize size = picture.size;
    if (picture.format == "svgz") return refusal(depth + 1, QStringLiteral("compressed SVG cannot be checked"));
    if (picture.format == "svg") {
      if (depth + 1 > MAX_SVG_EMBEDDING_DEPTH) {
        return refusal(depth, "drawings embedded more than " + QString::number(MAX_SVG_EMBEDDING_DEPTH) +
                                  " levels deep are not allowed");
      }
      auto inner = checkDocument(std::string_view(bytes.constData(), std::size_t(bytes.size())), depth + 1, walk);
      if (!inner.ok()) return fail(inner.error());
      auto checkedSize = checkedSvgSize(bytes);  // safe to parse now that it is checked
      if (!checkedSize) return refusal(depth + 1, QString::fromStdString(checkedSize.error()));
      size = *checkedSize;
    }
    if (size.isValid()) largest = std::max(largest, double(size.width()) * double(size.height()) * 4.0);
  }
  walk.pictureBytes += largest;
  const double limit = double(walk.limitMb) * 1024.0 * 1024.0;
  if (walk.pictureBytes > limit) {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%.1f", walk.pictureBytes / (1024.0 * 1024.0));
    return refusal(0, QStringLiteral("the embedded pictures take more than %1 MB decoded, above the limit of %2 MB")
                          .arg(QString::fromLatin1(megabytes))
                          .arg(walk.limitMb));
  }
  return {};
}

// The attributes of the element being read: references, styles, embedded pictures.
Status checkAttributes(const QXmlStreamReader& xml, QStringView element, int depth, Walk& walk) {
  for (const QXmlStreamAttribute& attribute : xml.attributes()) {
    const QStringView name = localName(attribute.qualifiedName());
    const QStringView value = attribute.value();
    if (name == u"href") {
      // Qt reads an <image>'s reference as a file unless it is a data: URL, fragments included.
      if (element == u"image") {
        if (!startsWithData(value)) return refusal(depth, outsideReference(value));
        if (Status st = checkEmbedded(value, depth, walk); !st.ok()) return st;
      } else if (!startsWithFragment(value)) {
        return refusal(depth, outsideReference(value));
      }
    } else if (auto problem = styleProblem(value.toString())) {
      return refusal(depth, *problem);
    }
  }
  return {};
}

Result<SvgRootAttributes> checkDocument(std::string_view svg, int depth, Walk& walk) {
  if (svg.size() > std::size_t(INT_MAX)) return refusal(depth, QStringLiteral("document too large"));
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
            return refusal(depth, "external entity \"" + entity.name().toString() + "\" is not allowed");
        }
        break;
      case QXmlStreamReader::ProcessingInstruction:
        if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
          return refusal(depth, QStringLiteral("xml-stylesheet is not allowed"));
        break;
      case QXmlStreamReader::StartElement: {
        const QStringView element = localName(xml.qualifiedName());
        if (!sawRoot) {
          if (element != u"svg")
            return refusal(depth, "root element is <" + xml.qualifiedName().toString() + ">, not <svg>");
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
          return refusal(depth, QStringLiteral("text elements cannot be drawn without the graphical application's fonts"));
        if (Status st = checkAttributes(xml, element, depth, walk); !st.ok()) return fail(st.error());
        break;
      }
      case QXmlStreamReader::EndElement:
        if (localName(xml.qualifiedName()) == u"style" && styleDepth > 0) --styleDepth;
        break;
      case QXmlStreamReader::Characters:
        if (styleDepth > 0) {
          if (auto problem = styleProblem(xml.text().toString())) return refusal(depth, *problem);
        }
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) {
    return refusal(depth, xml.errorString() + " (line " + QString::number(xml.lineNumber()) + ", column " +
                              QString::number(xml.columnNumber()) + ")");
  }
  if (!sawRoot) return refusal(depth, QStringLiteral("no <svg> element"));
  return root;
}

}  // namespace

Result<SvgRootAttributes> checkSvgWithQt(std::string_view svg, int decodingLimitMb) {
  Walk walk;
  walk.limitMb = decodingLimitMb;
  return checkDocument(svg, 0, walk);
}

}  // namespace linewright::engine
