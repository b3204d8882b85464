#include "ui/canvas/page_text.h"

#include <QHash>
#include <QMutex>
#include <QTransform>
#include <QRawFont>
#include <QCoreApplication>
#include <cmath>

#include "src/pdf/text/text_layout.h"
#include "src/pdf/text/true_type_font.h"
#include "ui/canvas/screen_fonts.h"

namespace linewright::ui {
namespace {

using engine::pdf::TextLayout;
using engine::pdf::TrueTypeFont;

constexpr int MAX_RAW_FONTS = 96;

QMutex& cacheMutex() {
  static QMutex mutex;
  return mutex;
}

using RawFonts = QHash<QPair<const void*, qint64>, QRawFont>;

// Raw fonts belong to the application that made them: they are dropped when it ends (its post
// routine), never left for the program's static destruction.
RawFonts& rawFonts() {
  static RawFonts* fonts = new RawFonts;
  static bool routine = false;
  if (!routine) {
    routine = true;
    qAddPostRoutine([] {
      QMutexLocker lock(&cacheMutex());
      rawFonts().clear();
      routine = false;
    });
  }
  return *fonts;
}

// The font file as Qt's raw font at a pixel size; the bytes stay with the engine's font cache,
// which keeps them for the whole run.
QRawFont rawFont(const TrueTypeFont& font, double pixelSize) {
  const QPair<const void*, qint64> key(&font, qint64(std::llround(pixelSize * 64)));
  QMutexLocker lock(&cacheMutex());
  RawFonts& fonts = rawFonts();
  if (auto it = fonts.constFind(key); it != fonts.constEnd()) return *it;
  if (fonts.size() >= MAX_RAW_FONTS) fonts.clear();
  const auto& bytes = *font.bytes();
  // Unhinted, like the outlines a PDF viewer or printer draws.
  QRawFont raw(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
               pixelSize, QFont::PreferNoHinting);
  fonts.insert(key, raw);
  return raw;
}

// The face a PDF reader draws a standard font with: the system's substitute for its name, unhinted,
// at `pixelSize`. One per font value, kept for the application's life like the raw fonts above.
QRawFont systemStandardFace(std::string_view name, double pixelSize) {
  static QHash<QString, QRawFont>* faces = new QHash<QString, QRawFont>;
  const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
  QMutexLocker lock(&cacheMutex());
  auto it = faces->find(key);
  if (it == faces->end()) {
    QRawFont raw = QRawFont::fromFont(printFont(name));
    if (raw.isValid()) raw.setPixelSize(pixelSize);
    it = faces->insert(key, raw);
  }
  return *it;
}

}  // namespace

std::shared_ptr<const TextLayout> pageTextLayout(const std::string& font, const std::string& text) {
  auto laid = engine::pdf::sharedLayout(font, text);
  return laid ? laid.value() : nullptr;
}

PageTextExtent pageTextExtent(const TextLayout& layout, double emPixels) {
  PageTextExtent e;
  e.advance = layout.advance / 1000.0 * emPixels;
  std::shared_ptr<const TrueTypeFont> first = layout.faces.empty() ? nullptr : layout.faces.front().font;
  if (auto primary = engine::pdf::loadFontFace(layout.primary)) first = primary.value();
  if (first) {
    e.ascent = first->metrics().ascent / 1000.0 * emPixels;
    e.descent = -first->metrics().descent / 1000.0 * emPixels;
  }
  return e;
}

QPainterPath pageTextOutline(const TextLayout& layout, double emPixels) {
  // Outlines are taken at a thousand pixels an em, the layout's own unit, and scaled once.
  constexpr double OUTLINE_PX = 1000.0;
  QPainterPath line;
  double pen = 0;
  // A standard font is not in the PDF: the reader draws the system's substitute for it at the
  // font's own widths, one glyph per character. The same face is drawn here at the layout's pen
  // positions (the metric twin's widths, which are the standard font's).
  const QRawFont system = layout.standard ? systemStandardFace(layout.standard->name, OUTLINE_PX) : QRawFont();
  if (system.isValid()) {
    for (const auto& run : layout.runs) {
      std::vector<double> penAt;
      penAt.reserve(run.glyphs.size());
      for (const auto& g : run.glyphs) penAt.push_back(pen), pen += g.advance;
      for (const auto& c : run.clusters) {
        if (c.glyphBegin >= penAt.size() || c.textEnd <= c.textBegin || c.textEnd > layout.text.size()) continue;
        const std::u32string chars = layout.text.substr(c.textBegin, c.textEnd - c.textBegin);
        const QList<quint32> ids = system.glyphIndexesForString(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data()), qsizetype(chars.size())));
        if (ids.isEmpty() || ids.front() == 0) continue;
        QPainterPath glyph = system.pathForGlyph(ids.front());
        if (!glyph.isEmpty()) line.addPath(glyph.translated(penAt[c.glyphBegin], 0));
      }
    }
    return QTransform::fromScale(emPixels / OUTLINE_PX, emPixels / OUTLINE_PX).map(line);
  }
  for (const auto& run : layout.runs) {
    const auto& face = layout.faces[std::size_t(run.face)];
    if (!face.font) continue;
    const QRawFont raw = rawFont(*face.font, OUTLINE_PX);
    for (const auto& g : run.glyphs) {
      QPainterPath glyph = raw.pathForGlyph(g.glyph);
      if (!glyph.isEmpty()) line.addPath(glyph.translated(pen + g.xOffset, -g.yOffset));
      pen += g.advance;
    }
  }
  return QTransform::fromScale(emPixels / OUTLINE_PX, emPixels / OUTLINE_PX).map(line);
}

}  // namespace linewright::ui
