#include "ui/canvas/page_text.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRawFont>
#include <QCoreApplication>
#include <cmath>

#include "src/pdf/text/text_layout.h"
#include "src/pdf/text/true_type_font.h"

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

void drawPageText(QPainter& p, const TextLayout& layout, QPointF baselineStart, double emPixels, const QColor& colour) {
  const double scale = emPixels / 1000.0;
  double pen = 0;
  p.save();
  p.setPen(colour);
  for (const auto& run : layout.runs) {
    const auto& face = layout.faces[std::size_t(run.face)];
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(qsizetype(run.glyphs.size()));
    positions.reserve(qsizetype(run.glyphs.size()));
    for (const auto& g : run.glyphs) {
      glyphs.push_back(g.glyph);
      positions.push_back(QPointF((pen + g.xOffset) * scale, -g.yOffset * scale));
      pen += g.advance;
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(rawFont(*face.font, emPixels));
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    p.drawGlyphRun(baselineStart, glyphRun);
  }
  p.restore();
}

std::vector<PlacedGlyph> placedGlyphs(const TextLayout& layout) {
  std::vector<PlacedGlyph> out;
  double pen = 0;
  for (const auto& run : layout.runs) {
    const std::string face = engine::pdf::fontFaceFileName(layout.faces[std::size_t(run.face)].face);
    for (const auto& g : run.glyphs) {
      out.push_back({face, g.glyph, (pen + g.xOffset) / 1000.0, -g.yOffset / 1000.0});
      pen += g.advance;
    }
  }
  return out;
}

}  // namespace linewright::ui
