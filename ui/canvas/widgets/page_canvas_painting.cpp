// Drawing the page: paper, content area, ruled lines, elements, the watermark over them (as the page
// prints it) and the handle.
// The page keeps its print colours in both themes; only the surround follows the theme.

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "src/core/text.h"
#include "src/geometry/print_geometry.h"
#include "src/geometry/ruling_layout.h"
#include "src/pdf/text/fallback_fonts.h"
#include "src/pdf/text/text_layout.h"
#include "ui/canvas/image_previews.h"
#include "ui/canvas/page_text.h"
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/screen_fonts.h"
#include "ui/canvas/widgets/page_canvas.h"

#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

const QColor ACCENT(0x7c, 0x3a, 0xed);
const QColor PAPER(0xff, 0xff, 0xff);
const QColor PAGE_BORDER(0xcb, 0xd5, 0xe0);
const QColor CONTENT_FILL(0xf8, 0xf9, 0xfa);
const QColor CONTENT_BORDER(0x3b, 0x82, 0xf6);
const QColor LINE_COLOR(0x4a, 0x55, 0x68);

QColor rgb(const document::Color& c) {
  auto channel = [](double v) { return std::clamp(int(std::lround(std::isfinite(v) ? v : 0)), 0, 255); };
  return QColor(channel(c[0]), channel(c[1]), channel(c[2]));
}

// What an empty text shows on the canvas (the page prints nothing for it).
const std::string PLACEHOLDER_TEXT = "Text";

QString oneLine(const std::string& text) {
  QString s = QString::fromStdString(text);
  if (s.isEmpty()) return QStringLiteral("Text");
  for (QChar& c : s) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  }
  return s;
}

void drawCentredLabel(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold) {
  QFont f(QString::fromLatin1(measures::INTERFACE_FONT_FAMILY));
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}

}  // namespace

bool PageCanvas::darkTheme() const { return palette().color(QPalette::Window).lightness() < 128; }

void PageCanvas::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The page reads left to right in every interface language, like the printed page.
  p.setLayoutDirection(Qt::LeftToRight);
  paintBackdrop(p, event->rect());
  p.setRenderHint(QPainter::Antialiasing);

  const auto& doc = m_shell.document();
  const Selection s = m_shell.selection();
  auto raised = [&](ElementKind k, int i) {
    return (s.kind == k && s.index == i) || (m_drag && m_drag->kind == k && m_drag->index == i);
  };
  // Elements outside the repainted part are skipped (a moved or edited element repaints only
  // its old and new places).
  const QRegion& dirty = event->region();
  auto wanted = [&](ElementKind k, int i) {
    if (raised(k, i)) return false;
    const QRect r = elementRect(k, i).toAlignedRect().adjusted(-2, -2, 2, 2);
    return dirty.intersects(r);
  };
  for (int i = 0; i < int(doc.qrCodeElements.size()); ++i)
    if (wanted(ElementKind::Qr, i)) paintElement(p, ElementKind::Qr, i);
  for (int i = 0; i < int(doc.textElements.size()); ++i)
    if (wanted(ElementKind::Text, i)) paintElement(p, ElementKind::Text, i);
  for (int i = 0; i < int(doc.imageElements.size()); ++i)
    if (wanted(ElementKind::Image, i)) paintElement(p, ElementKind::Image, i);
  const bool selectedIsDragged = m_drag && m_drag->kind == s.kind && m_drag->index == s.index;
  if (s.kind != ElementKind::None && !selectedIsDragged) paintElement(p, s.kind, s.index);
  if (m_drag) {
    p.setOpacity(0.8);
    paintElement(p, m_drag->kind, m_drag->index);
    p.setOpacity(1.0);
  }
  // Last, as the page prints it: the watermark lies over every element, multiplied.
  paintWatermark(p);
  paintHandle(p);
}

void PageCanvas::paintBackdrop(QPainter& p, const QRect& rect) {
  const qreal dpr = devicePixelRatioF();
  BackdropKey key{size(), dpr, darkTheme(), zoom(), m_shell.document().settings};
  if (m_backdropKey != key) {
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(key.dark ? QColor(0x1a, 0x1a, 0x2e) : QColor(0xff, 0xff, 0xff));
    QPainter bp(&image);
    bp.setRenderHint(QPainter::Antialiasing);
    paintPaper(bp);
    paintLines(bp);
    bp.end();
    m_backdrop = QPixmap::fromImage(std::move(image));
    m_backdropKey = std::move(key);
  }
  p.drawPixmap(QRectF(rect), m_backdrop, QRectF(QPointF(rect.topLeft()) * dpr, QSizeF(rect.size()) * dpr));
}

void PageCanvas::paintPaper(QPainter& p) const {
  const QRectF page = pageRect();
  // A soft drop shadow, drawn once per page size.
  const QSize shadowSize = (page.size() + QSizeF(24, 24)).toSize();
  if (m_shadowFor != shadowSize) {
    QImage img(shadowSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter sp(&img);
    sp.setRenderHint(QPainter::Antialiasing);
    sp.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
      sp.setBrush(QColor(0, 0, 0, 5));
      sp.drawRoundedRect(QRectF(12 - i, 12 - i + 4, page.width() + 2 * i, page.height() + 2 * i), 4 + i, 4 + i);
    }
    sp.end();
    m_shadow = QPixmap::fromImage(img);
    m_shadowFor = shadowSize;
  }
  // Only the rim of the shadow shows; blending the part under the paper would be wasted work.
  const QPointF origin(page.left() - 12, page.top() - 12);
  const double w = m_shadow.width(), h = m_shadow.height();
  for (const QRectF& strip : {QRectF(0, 0, w, 14), QRectF(0, h - 14, w, 14), QRectF(0, 14, 14, h - 28),
                              QRectF(w - 14, 14, 14, h - 28)}) {
    p.drawPixmap(strip.translated(origin), m_shadow, strip);
  }
  p.setPen(QPen(PAGE_BORDER, 1));
  p.setBrush(PAPER);
  p.drawRoundedRect(page.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

  const QRectF area = contentRect();
  p.setBrush(CONTENT_FILL);
  QPen dotted(CONTENT_BORDER, 1, Qt::DotLine);
  p.setPen(dotted);
  p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

void PageCanvas::paintLines(QPainter& p) const {
  const auto& settings = m_shell.document().settings;
  const engine::Ruling& ruling = settings.ruling;
  p.save();
  if (ruling.isDefault()) {
    // The plain page as it has always looked: one crisp pixel per line in the canvas's line grey.
    const auto b = m_shell.positionBounds();
    const QRectF area = contentRect();
    const double z = zoom();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(LINE_COLOR, 1));
    for (double offset : ruledLineOffsets(b.maxY, settings.lineSpacing, settings.lineStartOffset.value_or(0),
                                          settings.lineEndOffset.value_or(0))) {
      const double y = std::floor(area.top() + offset * z) + 0.5;
      p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
    p.restore();
    return;
  }
  // Every other ruling from the page's own layout, in points from the page's lower-left corner.
  engine::TemplateData page;
  page.page_size = settings.pageSize;
  page.ruling = ruling;
  page.line_spacing = settings.lineSpacing;
  page.margins = settings.margins;
  page.line_start_offset = settings.lineStartOffset;
  page.line_end_offset = settings.lineEndOffset;
  const geometry::RulingLayout layout = geometry::rulingLayout(page);
  const geometry::PageBox box = geometry::pageBox(settings.pageSize);
  const QRectF paper = pageRect();
  const double pxPerPt = zoom() / geometry::PT_PER_MM;
  auto at = [&](float xPt, float yPt) {
    return QPointF(paper.left() + xPt * pxPerPt, paper.top() + (box.heightPt - yPt) * pxPerPt);
  };
  // Drawn as printed: the colour itself, dashes and dots where the page puts them (each line's
  // pattern starts at its start), lines thinner than a pixel a pixel wide and lighter.
  auto colourOf = [&](const engine::RulingColor& c) {
    QColor colour(c.r, c.g, c.b);
    const double widthPx = ruling.weight * pxPerPt;
    if (widthPx < 1) colour.setAlphaF(float(std::max(0.35, widthPx)));
    return colour;
  };
  const double penPx = std::max(1.0, ruling.weight * pxPerPt);
  p.setRenderHint(QPainter::Antialiasing, true);
  // One line from (x0, y0) to (x1, y1) in points, in `style`.
  auto line = [&](float x0, float y0, float x1, float y1, engine::LineStyle style, const engine::RulingColor& c) {
    const QPointF a = at(x0, y0), b = at(x1, y1);
    if (style == engine::LineStyle::Solid) {
      QPen pen(colourOf(c), penPx);
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(a, b);
      return;
    }
    const geometry::DashPattern dash = geometry::dashPattern(style, ruling.weight);
    const double length = std::hypot(double(x1 - x0), double(y1 - y0));
    const double period = double(dash.on) + double(dash.off);
    if (!(length > 0) || !(period > 0)) return;
    const QPointF step = (b - a) / length;  // px per point along the line
    if (style == engine::LineStyle::Dotted) {
      // Round dots of the weight's diameter every period.
      p.setPen(Qt::NoPen);
      p.setBrush(colourOf(c));
      const double r = std::max(0.5, ruling.weight * pxPerPt / 2);
      for (double t = 0; t <= length + 1e-6; t += period) p.drawEllipse(a + step * t, r, r);
      return;
    }
    QPen pen(colourOf(c), penPx);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    for (double t = 0; t < length; t += period) p.drawLine(a + step * t, a + step * std::min(length, t + double(dash.on)));
  };
  const bool dots = ruling.kind == engine::RulingKind::DotGrid;
  if (!dots) {
    for (float y : layout.rows) line(layout.leftPt, y, layout.rightPt, y, ruling.style, ruling.color);
    if (ruling.kind == engine::RulingKind::SquaredGrid)
      for (float x : layout.columns) line(x, layout.marksTopPt, x, layout.marksBottomPt, ruling.style, ruling.color);
    for (float y : layout.midlines) line(layout.leftPt, y, layout.rightPt, y, engine::LineStyle::Dashed, ruling.color);
  } else {
    // Round dots of twice the weight.
    const double r = std::max(0.5, ruling.weight * pxPerPt);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(ruling.color.r, ruling.color.g, ruling.color.b));
    for (float y : layout.rows)
      for (float x : layout.columns) p.drawEllipse(at(x, y), r, r);
  }
  if (layout.hasMarginRule)
    line(layout.marginRuleXPt, layout.marksTopPt, layout.marginRuleXPt, layout.marksBottomPt, engine::LineStyle::Solid,
         ruling.marginRule.color);
  p.restore();
}

void PageCanvas::paintWatermark(QPainter& p) const {
  const auto& w = m_shell.document().watermark;
  if (!w || w->text.empty()) return;
  const double z = zoom();
  // Placed, turned and coloured by the page's own rule: Helvetica, the baseline starting left of
  // the page centre by the rule's width estimate, turned counter-clockwise about that start, in
  // the colour lightened toward white and multiplied over what lies below.
  const float fontSize = float(w->font_size);
  const double pixelSize = geometry::fontSizeMm(fontSize) * z;
  const double angle = std::isfinite(w->angle) ? w->angle : 0.0;
  const float opacity = float(std::isfinite(w->opacity) ? w->opacity : 0.0);
  auto channel = [&](double c) {
    const auto byte = std::uint8_t(std::clamp(int(std::lround(std::isfinite(c) ? c : 0)), 0, 255));
    return std::clamp(geometry::lightenedChannel(byte, opacity), 0.0f, 1.0f);
  };
  const QColor colour = QColor::fromRgbF(channel(w->color[0]), channel(w->color[1]), channel(w->color[2]));
  const QString text = QString::fromStdString(w->text);
  if (!(pixelSize > 0) || !std::isfinite(pixelSize)) return;
  const engine::PageSize paper = m_shell.document().settings.pageSize;
  const geometry::PageMm start = geometry::watermarkStart(w->text.size(), fontSize, paper);
  const QRectF page = pageRect();
  const QPointF at(page.left() + start.x * z, page.top() + (geometry::pageBox(paper).heightMm - start.y) * z);
  // The picture is copied on whole pixels; the start point's fraction of a pixel is drawn into it.
  const QPointF whole(std::floor(at.x()), std::floor(at.y()));
  const QPointF fraction = at - whole;
  // The turned text is drawn once into a picture and reused until something about it changes.
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                          .arg(text)
                          .arg(pixelSize)
                          .arg(angle)
                          .arg(colour.rgb())
                          .arg(devicePixelRatioF())
                          .arg(fraction.x())
                          .arg(fraction.y());
  if (key != m_watermarkKey) {
    // The printed watermark's glyphs (Helvetica's metric twin and its fallback chain); the system's
    // Helvetica only when a font file it needs cannot be read.
    const auto layout = pageTextLayout(std::string(engine::pdf::WATERMARK_FONT), w->text);
    QPainterPath outline;
    if (layout) {
      outline = pageTextOutline(*layout, pixelSize);
    } else {
      outline.addText(QPointF(0, 0), printFont("Helvetica"), text);
      outline = QTransform::fromScale(pixelSize / PRINT_FONT_PX, pixelSize / PRINT_FONT_PX).map(outline);
    }
    QTransform turn;
    turn.rotate(-angle);  // counter-clockwise on screen, where y runs downwards
    const QRectF box = turn.mapRect(outline.boundingRect());
    const qreal dpr = devicePixelRatioF();
    // Whole pixels from the start point to the picture's corner, with a pixel to spare around.
    const QPointF corner(std::floor(box.left() + fraction.x()) - 2, std::floor(box.top() + fraction.y()) - 2);
    QImage image((box.size() * dpr).toSize() + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.setRenderHint(QPainter::TextAntialiasing);
    ip.translate(fraction - corner);
    ip.rotate(-angle);
    ip.setPen(Qt::NoPen);
    ip.setBrush(colour);
    ip.drawPath(outline);
    ip.end();
    m_watermark = QPixmap::fromImage(std::move(image));
    m_watermarkOffset = corner;
    m_watermarkKey = key;
  }
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Multiply);
  p.drawPixmap(whole + m_watermarkOffset, m_watermark);
  p.restore();
}

void PageCanvas::paintElement(QPainter& p, ElementKind kind, int index) {
  if (kind == ElementKind::Qr) paintQr(p, index);
  if (kind == ElementKind::Text) paintText(p, index);
  if (kind == ElementKind::Image) paintImage(p, index);

  const Selection s = m_shell.selection();
  const QRectF r = elementRect(kind, index);
  const bool selected = s.kind == kind && s.index == index;
  const bool emptyQr = kind == ElementKind::Qr &&
                       m_shell.document().qrCodeElements[std::size_t(index)].options.data.find_first_not_of(
                           " \t\r\n\f\v") == std::string::npos;
  p.setBrush(Qt::NoBrush);
  if (selected && !emptyQr) {
    p.setPen(QPen(ACCENT, 2));
    p.drawRect(r.adjusted(-1, -1, 1, 1));
  } else if (!selected && m_hover == std::pair(kind, index) && !emptyQr) {
    p.setPen(QPen(ACCENT, 1));
    p.drawRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
  }
}

void PageCanvas::paintQr(QPainter& p, int index) {
  const auto& e = m_shell.document().qrCodeElements[std::size_t(index)];
  const QRectF r = elementRect(ElementKind::Qr, index);
  const bool blank = engine::isBlank(e.options.data);
  if (blank) {
    const bool dark = darkTheme();
    const Selection s = m_shell.selection();
    const bool selected = s.kind == ElementKind::Qr && s.index == index;
    QColor border = dark ? QColor(139, 92, 246) : QColor(124, 58, 237);
    border.setAlphaF(dark ? 0.95 : 0.9);
    const double width = selected ? 5 : 3;
    p.setPen(QPen(border, width));
    p.setBrush(dark ? QColor(70, 70, 70) : QColor(200, 200, 200));
    p.drawRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2));
    drawCentredLabel(p, r, QStringLiteral("QR"), 16, true);
    return;
  }
  const QImage preview = m_qrPreviews->previewFor(e.id);
  if (!preview.isNull()) {
    // Scaled once per size: repainting during a drag only copies pixels.
    const qreal dpr = devicePixelRatioF();
    // Each edge on the device pixel nearest to where the page prints it (so no edge is more than
    // half a pixel off), the picture sized to fill between them.
    const int left = int(std::lround(r.left() * dpr)), top = int(std::lround(r.top() * dpr));
    const QSize wanted(std::max(1, int(std::lround(r.right() * dpr)) - left),
                       std::max(1, int(std::lround(r.bottom() * dpr)) - top));
    m_qrPreviews->noteDisplaySize(e.id, wanted);
    ScaledPreview& cached = m_scaledQr[e.id];
    if (cached.source != preview.cacheKey() || cached.size != wanted) {
      cached.source = preview.cacheKey();
      cached.size = wanted;
      // A new render usually comes scaled already; scaling here is left for zoom changes.
      QImage scaled = m_qrPreviews->scaledPreviewFor(e.id, wanted);
      if (scaled.isNull()) scaled = preview.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      cached.pixmap = QPixmap::fromImage(std::move(scaled));
      cached.pixmap.setDevicePixelRatio(dpr);
    }
    // On whole pixels: a pixmap placed between pixels is resampled on every paint instead of copied.
    p.drawPixmap(QPointF(left / dpr, top / dpr), cached.pixmap);
    return;
  }
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(0x7c, 0x3a, 0xed));
  g.setColorAt(1, QColor(0x5b, 0x21, 0xb6));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(r);
  drawCentredLabel(p, r, QStringLiteral("QR"), std::max(10, int(r.height() / 4)), true);
}

void PageCanvas::paintText(QPainter& p, int index) const {
  const auto& e = m_shell.document().textElements[std::size_t(index)];
  const QRectF r = elementRect(ElementKind::Text, index);
  const double em = geometry::fontSizeMm(e.font_size) * zoom();
  const QPointF base = layout().textBaseline(e);
  // The picture is copied on whole pixels; the baseline's fraction of a pixel is drawn into it.
  const QPointF whole(std::floor(base.x()), std::floor(base.y()));
  const QPointF fraction = base - whole;
  const std::string& shown = e.text.empty() ? PLACEHOLDER_TEXT : e.text;
  const QColor colour = rgb(e.color);
  const qreal dpr = devicePixelRatioF();
  TextPicture& cached = m_textPictures[e.id];
  // The outline depends on the text, its font and its size; the picture also on colour and place.
  const QString shape = QStringLiteral("%1|%2|%3").arg(QString::fromStdString(shown), QString::fromStdString(e.font)).arg(em);
  if (cached.shape != shape) {
    // The glyphs the page prints, laid out by the engine; the system's face only when a font file
    // the text needs cannot be read.
    QPainterPath outline;
    if (const auto layout = pageTextLayout(e.font, shown)) {
      outline = pageTextOutline(*layout, em);
    } else {
      outline.addText(QPointF(0, 0), printFont(e.font), oneLine(e.text));
      outline = QTransform::fromScale(em / PRINT_FONT_PX, em / PRINT_FONT_PX).map(outline);
    }
    cached.shape = shape;
    cached.outline = std::move(outline);
    cached.key.clear();
  }
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(colour.rgb()).arg(dpr).arg(fraction.x()).arg(fraction.y());
  if (cached.key != key) {
    // Filled as outlines: the glyphs' edges fall where the page's do, at any zoom and size.
    const QRectF box = cached.outline.boundingRect();
    const QPointF corner(std::floor(box.left() + fraction.x()) - 2, std::floor(box.top() + fraction.y()) - 2);
    QImage image((box.size() * dpr).toSize() + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    ip.setRenderHint(QPainter::Antialiasing);
    ip.translate(fraction - corner);
    ip.fillPath(cached.outline, colour);
    ip.end();
    cached.key = key;
    cached.pixmap = QPixmap::fromImage(std::move(image));
    cached.offset = corner;
  }
  p.drawPixmap(whole + cached.offset, cached.pixmap);
}

void PageCanvas::paintImage(QPainter& p, int index) {
  const auto& e = m_shell.document().imageElements[std::size_t(index)];
  const QRectF r = elementRect(ElementKind::Image, index);
  if (m_images->request(e) == ImagePreviews::State::Ready) {
    const QPixmap pixmap = m_images->scaledFor(e, r.size().toSize(), devicePixelRatioF());
    if (!pixmap.isNull()) {
      // Edge to edge over the printed box, to the fraction of a pixel.
      p.save();
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(r, pixmap, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
      p.restore();
      return;
    }
  }
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(0xf0, 0x93, 0xfb));
  g.setColorAt(1, QColor(0xf5, 0x57, 0x6c));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(r);
  drawCentredLabel(p, r, QStringLiteral("IMG"), std::max(10, int(std::min(r.width(), r.height()) / 5)), true);
}

void PageCanvas::paintHandle(QPainter& p) const {
  const QRectF grab = handleRect();
  if (grab.isNull()) return;
  const QPointF corner = grab.center();
  QPainterPath mark;
  // A right triangle just outside the corner, its right angle away from the element.
  mark.moveTo(corner + QPointF(2 + RESIZE_MARK_PX, 2));
  mark.lineTo(corner + QPointF(2 + RESIZE_MARK_PX, 2 + RESIZE_MARK_PX));
  mark.lineTo(corner + QPointF(2, 2 + RESIZE_MARK_PX));
  mark.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ACCENT);
  p.drawPath(mark);
}

}  // namespace linewright::ui
