#include "ui/canvas/widgets/page_canvas.h"

#include "src/geometry/print_geometry.h"
#include "src/pdf/text/script_detection.h"
#include "src/pdf/text/standard_fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QTouchEvent>
#include <cmath>

#include "ui/canvas/image_previews.h"
#include "ui/canvas/widgets/canvas_accessibility.h"
#include <QAccessible>
#include "ui/canvas/qr_preview_cache.h"
#include "ui/canvas/page_text.h"
#include "ui/canvas/screen_fonts.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"

namespace linewright::ui {

namespace {
constexpr double PAGE_PADDING = 16;
// What is painted around an element beyond its rectangle: the selection and hover outlines and
// the resize handle centred on its corner.
constexpr int ELEMENT_PAINT_MARGIN = int(RESIZE_HANDLE_PX / 2) + 4;

QString displayText(const std::string& text) {
  QString s = QString::fromStdString(text);
  if (s.isEmpty()) return QStringLiteral("Text");
  // One line on screen: line breaks and tabs are shown as spaces.
  for (QChar& c : s) {
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) c = QLatin1Char(' ');
  }
  return s;
}
}  // namespace

PageCanvas::PageCanvas(Shell& shell, QWidget* parent)
    : QWidget(parent), m_shell(shell), m_qrPreviews(new QrPreviewCache(this)), m_images(new ImagePreviews(this)) {
  static const bool accessible = [] {
    QAccessible::installFactory(canvasAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessible);
  setObjectName(QStringLiteral("pageCanvas"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Template canvas - Use arrow keys to move selected elements"));
  m_elapsed.start();

  m_frameTimer.setTimerType(Qt::PreciseTimer);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
  m_frameTimer.setInterval(std::max(1, int(std::lround(1000.0 / rate))));
  connect(&m_frameTimer, &QTimer::timeout, this, &PageCanvas::frameTick);

  connect(&m_shell, &Shell::documentChanged, this, &PageCanvas::onDocumentChanged);
  connect(&m_shell, &Shell::selectionChanged, this, [this] {
    updateStatusText();
    update();
  });
  connect(&m_shell, &Shell::uiStateChanged, this, &PageCanvas::onZoomChanged);
  // A new preview repaints the QR codes only, not the whole page.
  connect(m_qrPreviews, &QrPreviewCache::previewsChanged, this, [this] {
    QRegion codes;
    for (int i = 0; i < int(m_shell.document().qrCodeElements.size()); ++i)
      codes += elementRect(ElementKind::Qr, i).toAlignedRect().adjusted(
          -ELEMENT_PAINT_MARGIN, -ELEMENT_PAINT_MARGIN, ELEMENT_PAINT_MARGIN, ELEMENT_PAINT_MARGIN);
    update(codes);
  });
  connect(m_images, &ImagePreviews::pictureReady, this, qOverload<>(&QWidget::update));
  m_qrPreviews->update(m_shell.document().qrCodeElements);
  m_shown = m_shell.document();
  updateGeometryForZoom();
}

PageCanvas::~PageCanvas() = default;

qint64 PageCanvas::now() const { return m_clock ? m_clock() : m_elapsed.elapsed(); }

double PageCanvas::zoom() const { return clampZoom(m_shell.uiState().canvasZoom); }

QSize PageCanvas::sizeHint() const {
  const double z = zoom();
  return QSize(int(std::ceil(document::A4_WIDTH_MM * z + 2 * PAGE_PADDING)),
               int(std::ceil(document::A4_HEIGHT_MM * z + 2 * PAGE_PADDING)));
}

void PageCanvas::onZoomChanged() {
  const double given = m_shell.uiState().canvasZoom;
  const double bounded = clampZoom(given);
  if (bounded != given) {
    // The shell allows a wider range than the canvas shows; report the zoom in use back.
    m_shell.dispatch(UiAction::setCanvasZoom(bounded));
    return;
  }
  updateGeometryForZoom();
}

void PageCanvas::updateGeometryForZoom() {
  const QSize hint = sizeHint();
  if (minimumSize() != hint) {
    setMinimumSize(hint);
    updateGeometry();
  }
  update();
}

void PageCanvas::onDocumentChanged() {
  const auto& doc = m_shell.document();
  m_qrPreviews->update(doc.qrCodeElements);
  m_images->retain(doc.imageElements);
  if (m_scaledQr.size() > doc.qrCodeElements.size()) {
    std::erase_if(m_scaledQr, [&](const auto& entry) {
      return std::none_of(doc.qrCodeElements.begin(), doc.qrCodeElements.end(),
                          [&](const auto& q) { return q.id == entry.first; });
    });
  }
  if (m_textPictures.size() > doc.textElements.size()) {
    std::erase_if(m_textPictures, [&](const auto& entry) {
      return std::none_of(doc.textElements.begin(), doc.textElements.end(),
                          [&](const auto& t) { return t.id == entry.first; });
    });
  }
  updateStatusText();
  const QRegion changed = changedRegion(m_shown, doc);
  m_shown = doc;
  if (!changed.isEmpty()) update(changed);
}

QRegion PageCanvas::changedRegion(const document::TemplateDocument& before,
                                  const document::TemplateDocument& after) const {
  if (!(before.settings == after.settings) || before.watermark != after.watermark ||
      before.qrCodeElements.size() != after.qrCodeElements.size() ||
      before.textElements.size() != after.textElements.size() ||
      before.imageElements.size() != after.imageElements.size()) {
    return QRegion(rect());
  }
  QRegion region;
  auto add = [&](ElementKind kind, int index) {
    for (const auto* doc : {&before, &after}) {
      const QRectF r = elementRectIn(*doc, kind, index);
      if (!r.isNull())
        region += r.toAlignedRect().adjusted(-ELEMENT_PAINT_MARGIN, -ELEMENT_PAINT_MARGIN, ELEMENT_PAINT_MARGIN,
                                             ELEMENT_PAINT_MARGIN);
    }
  };
  for (std::size_t i = 0; i < after.qrCodeElements.size(); ++i)
    if (!(before.qrCodeElements[i] == after.qrCodeElements[i])) add(ElementKind::Qr, int(i));
  for (std::size_t i = 0; i < after.textElements.size(); ++i)
    if (!(before.textElements[i] == after.textElements[i])) add(ElementKind::Text, int(i));
  for (std::size_t i = 0; i < after.imageElements.size(); ++i)
    if (!(before.imageElements[i] == after.imageElements[i])) add(ElementKind::Image, int(i));
  return region;
}

QRectF PageCanvas::pageRect() const {
  const double z = zoom();
  const double w = document::A4_WIDTH_MM * z, h = document::A4_HEIGHT_MM * z;
  const double x = std::max(PAGE_PADDING, (width() - w) / 2);
  return {std::round(x), PAGE_PADDING, w, h};
}

QRectF PageCanvas::contentRect() const {
  const double z = zoom();
  const auto& m = m_shell.document().settings.margins;
  const auto b = m_shell.positionBounds();
  const QRectF page = pageRect();
  const double left = std::clamp(m.left, 0.0, document::A4_WIDTH_MM);
  const double top = std::clamp(m.top, 0.0, document::A4_HEIGHT_MM);
  return {page.left() + left * z, page.top() + top * z, b.maxX * z, b.maxY * z};
}

QPointF PageCanvas::textBaselineAt(const document::TextElement& e, const QRectF& area, double z) {
  const bool cjk = [&] {
    const std::u32string text = engine::pdf::decodeUtf8(e.text);
    return std::any_of(text.begin(), text.end(), engine::pdf::isCjkChar);
  }();
  // Relative to the content area's lower-left corner: the origin cancels out.
  const geometry::PageMm p = geometry::textBaselineStart({}, e.position.x, e.position.y, cjk);
  return {area.left() + p.x * z, area.bottom() - p.y * z};
}

SizeMm PageCanvas::shownImageSize(const document::TemplateDocument& doc, const document::ImageElement& e) const {
  // The printed size: the page's rule, from the picture's own size when a side is unset. Until
  // the picture is decoded an unset side shows as the 50 mm stand-in.
  const double contentWidth = document::A4_WIDTH_MM - doc.settings.margins.left - doc.settings.margins.right;
  if (const auto s = printedImageSize(e.width, e.height, m_images->naturalSizeMm(e), contentWidth);
      s && std::isfinite(s->width) && std::isfinite(s->height))
    return {std::max(0.0, s->width), std::max(0.0, s->height)};
  return {e.width && *e.width > 0 ? *e.width : DEFAULT_IMAGE_PREVIEW_MM,
          e.height && *e.height > 0 ? *e.height : DEFAULT_IMAGE_PREVIEW_MM};
}

QRectF PageCanvas::elementRect(ElementKind kind, int index) const {
  return elementRectIn(m_shell.document(), kind, index);
}

QRectF PageCanvas::elementRectIn(const document::TemplateDocument& doc, ElementKind kind, int index) const {
  const double z = zoom();
  const QRectF area = contentRect();
  auto at = [&](const document::Position& p, double w, double h) {
    return QRectF(area.left() + p.x * z, area.bottom() - p.y * z - h, w, h);
  };
  switch (kind) {
    case ElementKind::Qr: {
      if (index < 0 || std::size_t(index) >= doc.qrCodeElements.size()) return {};
      const auto& e = doc.qrCodeElements[std::size_t(index)];
      const double side = geometry::qrSideMm(e.options.size) * z;
      return at(e.position, side, side);
    }
    case ElementKind::Text: {
      if (index < 0 || std::size_t(index) >= doc.textElements.size()) return {};
      const auto& e = doc.textElements[std::size_t(index)];
      // The box holds the laid-out glyph run around its baseline, which is where the page prints it.
      const double em = geometry::fontSizeMm(e.font_size) * z;
      const QPointF base = textBaselineAt(e, area, z);
      PageTextExtent extent;
      if (const auto layout = pageTextLayout(e.font, e.text.empty() ? std::string("Text") : e.text)) {
        extent = pageTextExtent(*layout, em);
      } else {
        // Only when a font file the text needs cannot be read.
        const QFontMetricsF metrics(screenFont(e.font, em));
        extent = {metrics.horizontalAdvance(displayText(e.text)), metrics.ascent(), metrics.descent()};
      }
      return QRectF(base.x() - TEXT_BOX_PADDING_PX, base.y() - extent.ascent - TEXT_BOX_PADDING_PX,
                    extent.advance + 2 * TEXT_BOX_PADDING_PX, extent.ascent + extent.descent + 2 * TEXT_BOX_PADDING_PX);
    }
    case ElementKind::Image: {
      if (index < 0 || std::size_t(index) >= doc.imageElements.size()) return {};
      const auto& e = doc.imageElements[std::size_t(index)];
      const SizeMm size = shownImageSize(doc, e);
      return at(e.position, size.width * z, size.height * z);
    }
    case ElementKind::None:
      break;
  }
  return {};
}

QRectF PageCanvas::handleRect() const {
  const Selection s = m_shell.selection();
  if (s.kind == ElementKind::None) return {};
  const QRectF r = elementRect(s.kind, s.index);
  if (r.isNull()) return {};
  const double half = RESIZE_HANDLE_PX / 2;
  return {r.right() - half, r.bottom() - half, RESIZE_HANDLE_PX, RESIZE_HANDLE_PX};
}

std::pair<ElementKind, int> PageCanvas::hitTest(QPointF point) const {
  const auto& doc = m_shell.document();
  auto contains = [&](ElementKind k, int i) { return elementRect(k, i).contains(point); };
  if (m_drag && contains(m_drag->kind, m_drag->index)) return {m_drag->kind, m_drag->index};
  const Selection s = m_shell.selection();
  if (s.kind != ElementKind::None && contains(s.kind, s.index)) return {s.kind, s.index};
  for (int i = int(doc.imageElements.size()) - 1; i >= 0; --i)
    if (contains(ElementKind::Image, i)) return {ElementKind::Image, i};
  for (int i = int(doc.textElements.size()) - 1; i >= 0; --i)
    if (contains(ElementKind::Text, i)) return {ElementKind::Text, i};
  for (int i = int(doc.qrCodeElements.size()) - 1; i >= 0; --i)
    if (contains(ElementKind::Qr, i)) return {ElementKind::Qr, i};
  return {ElementKind::None, -1};
}

// ---- Gestures ---------------------------------------------------------------------------------

void PageCanvas::select(ElementKind kind, int index) {
  if (kind == ElementKind::Qr) m_shell.selectQR(index);
  if (kind == ElementKind::Text) m_shell.selectText(index);
  if (kind == ElementKind::Image) m_shell.selectImage(index);
}

void PageCanvas::beginDrag(ElementKind kind, int index, QPointF pointer, bool touch) {
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  const auto& doc = m_shell.document();
  Drag d;
  d.kind = kind;
  d.index = index;
  d.touch = touch;
  d.touchOrigin = pointer;
  d.areaTopLeft = contentRect().topLeft();
  d.start = pointer - d.areaTopLeft;
  if (kind == ElementKind::Qr) {
    const auto& e = doc.qrCodeElements[std::size_t(index)];
    d.initial = {e.position.x, e.position.y};
    d.width = d.height = qrSideMm(e.options.size);
  } else if (kind == ElementKind::Text) {
    const auto& e = doc.textElements[std::size_t(index)];
    d.initial = {e.position.x, e.position.y};
  } else {
    const auto& e = doc.imageElements[std::size_t(index)];
    d.initial = {e.position.x, e.position.y};
    if (const auto f = imageDragFootprint(e)) {
      d.width = f->width;
      d.height = f->height;
    }
  }
  m_drag = d;
  m_shell.setDragging(true);
  setCursor(Qt::ClosedHandCursor);
  update();
}

void PageCanvas::beginResize(QPointF pointer, bool touch, bool shift) {
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  const Selection s = m_shell.selection();
  const auto& doc = m_shell.document();
  Resize r;
  r.kind = s.kind;
  r.index = s.index;
  r.touch = touch;
  r.start = pointer - contentRect().topLeft();
  r.begin.kind = s.kind;
  if (s.kind == ElementKind::Qr) {
    r.begin.initialSize = doc.qrCodeElements[std::size_t(s.index)].options.size;
  } else if (s.kind == ElementKind::Text) {
    r.begin.initialGlyphHeightPx = doc.textElements[std::size_t(s.index)].font_size / document::POINTS_PER_MM * z;
  } else if (s.kind == ElementKind::Image) {
    const auto& e = doc.imageElements[std::size_t(s.index)];
    // The ratio a locked resize keeps is the one the page prints: a picture with an unset side is
    // printed in its own proportions, not in those of the 50 mm stand-in box.
    const SizeMm printed = shownImageSize(doc, e);
    r.begin = imageResizeStart(printed.width, printed.height, z, touch || !shift);
  } else {
    return;
  }
  // The corner opposite the handle (top-left) stays where it is: its distance above the content
  // area's bottom edge, mm.
  const QRectF box = elementRect(s.kind, s.index);
  r.top = (contentRect().bottom() - box.top()) / z;
  m_resize = r;
  m_shell.setResizing(true);
  setCursor(Qt::SizeFDiagCursor);
}

void PageCanvas::applyDrag(QPointF pointer) {
  if (!m_drag) return;
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  const Drag& d = *m_drag;
  const double dx = (pointer.x() - d.areaTopLeft.x() - d.start.x()) / z;
  const double dy = -(pointer.y() - d.areaTopLeft.y() - d.start.y()) / z;
  const Point p = clampDragPosition(m_shell.positionBounds(), {d.initial.x + dx, d.initial.y + dy}, d.width,
                                    d.height, d.initial);
  if (d.kind == ElementKind::Qr) m_shell.handleUpdateQRPosition(d.index, p.x, p.y);
  if (d.kind == ElementKind::Text) m_shell.handleUpdateTextPosition(d.index, p.x, p.y);
  if (d.kind == ElementKind::Image) m_shell.handleUpdateImagePosition(d.index, p.x, p.y);
}

void PageCanvas::applyResize(QPointF pointer) {
  if (!m_resize) return;
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  Resize& r = *m_resize;
  const QPointF delta = pointer - contentRect().topLeft() - r.start;
  const ResizeResult result = computeResizeResult(r.begin, delta.x(), delta.y(), r.lock, z);
  r.lock = result.lock;
  if (r.kind == ElementKind::Qr) m_shell.handleResizeQR(r.index, result.qrSize);
  if (r.kind == ElementKind::Text) m_shell.handleResizeText(r.index, result.fontSize);
  if (r.kind == ElementKind::Image) m_shell.handleResizeImage(r.index, result.widthMm, result.heightMm);
  keepTopLeft(r);
}

void PageCanvas::keepTopLeft(const Resize& r) {
  const auto& doc = m_shell.document();
  const double z = zoom();
  const QRectF box = elementRect(r.kind, r.index);
  if (box.isNull()) return;
  // Where the box's top now is against where it was, mm (y upwards); the stored corner or
  // baseline follows by the same amount, so the top-left corner stays under the pointer's start.
  const double top = (contentRect().bottom() - box.top()) / z;
  const double shift = r.top - top;
  if (std::fabs(shift) < 1e-9) return;
  if (r.kind == ElementKind::Qr) {
    const auto& p = doc.qrCodeElements[std::size_t(r.index)].position;
    m_shell.handleUpdateQRPosition(r.index, p.x, p.y + shift);
  } else if (r.kind == ElementKind::Text) {
    const auto& p = doc.textElements[std::size_t(r.index)].position;
    m_shell.handleUpdateTextPosition(r.index, p.x, p.y + shift);
  } else if (r.kind == ElementKind::Image) {
    const auto& p = doc.imageElements[std::size_t(r.index)].position;
    m_shell.handleUpdateImagePosition(r.index, p.x, p.y + shift);
  }
}

void PageCanvas::endGesture() {
  m_frameTimer.stop();
  m_pendingPointer.reset();
  const bool wasTouch = (m_drag && m_drag->touch) || (m_resize && m_resize->touch);
  if (m_drag) {
    m_drag.reset();
    m_shell.setDragging(false);
  }
  if (m_resize) {
    m_resize.reset();
    m_shell.setResizing(false);
  }
  if (wasTouch) m_mouseGuardUntil = now() + TOUCH_MOUSE_GUARD_MS;
  unsetCursor();
  update();
}

void PageCanvas::startFrameClock() {
  if (!m_frameTimer.isActive()) m_frameTimer.start();
}

void PageCanvas::frameTick() {
  if (!m_pendingPointer) return;
  const QPointF pointer = *std::exchange(m_pendingPointer, std::nullopt);
  if (m_drag) applyDrag(pointer);
  if (m_resize) applyResize(pointer);
}

bool PageCanvas::mouseGuarded() const { return m_touchActive || now() < m_mouseGuardUntil; }

void PageCanvas::mousePressEvent(QMouseEvent* event) {
  if (mouseGuarded() || m_drag || m_resize) return;
  const QPointF pos = event->position();
  m_lastPointer = pos;
  if (handleRect().contains(pos)) {
    beginResize(pos, false, event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  const auto [kind, index] = hitTest(pos);
  if (kind == ElementKind::None) return;  // the page itself keeps the selection
  select(kind, index);
  beginDrag(kind, index, pos, false);
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (m_drag || m_resize) {
    if (m_touchActive) return;
    m_pendingPointer = event->position();
    m_lastPointer = event->position();
    startFrameClock();
    return;
  }
  updateHover(event->position());
}

void PageCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (mouseGuarded()) return;
  if (!m_drag && !m_resize) return;
  // The element ends where the button was let go, also when no display frame has come since the
  // last movement (a quick flick, or a busy machine).
  if (event->position() != m_lastPointer) m_pendingPointer = event->position();
  if (m_pendingPointer) frameTick();
  endGesture();
}

void PageCanvas::leaveEvent(QEvent*) {
  if (m_hover.first != ElementKind::None) {
    m_hover = {ElementKind::None, -1};
    update();
  }
}

void PageCanvas::updateHover(QPointF point) {
  const auto hit = hitTest(point);
  if (handleRect().contains(point)) setCursor(Qt::SizeFDiagCursor);
  else if (hit.first != ElementKind::None) setCursor(Qt::OpenHandCursor);
  else unsetCursor();
  if (hit != m_hover) {
    m_hover = hit;
    update();
  }
}

void PageCanvas::handleTouch(QTouchEvent* event) {
  const auto& points = event->points();
  switch (event->type()) {
    case QEvent::TouchBegin: {
      m_touchActive = true;
      if (points.size() != 1 || m_drag || m_resize) break;
      const QPointF pos = points.front().position();
      if (handleRect().contains(pos)) {
        beginResize(pos, true, false);
        break;
      }
      const auto [kind, index] = hitTest(pos);
      if (kind == ElementKind::None) break;
      select(kind, index);
      beginDrag(kind, index, pos, true);
      break;
    }
    case QEvent::TouchUpdate: {
      if (points.size() > 1) {  // a second finger ends the gesture where it is
        if (m_drag || m_resize) endGesture();
        break;
      }
      if (points.isEmpty()) break;
      const QPointF pos = points.front().position();
      if (m_drag) {
        if (!m_drag->touchMoved) {
          const QPointF travel = pos - m_drag->touchOrigin;
          if (std::hypot(travel.x(), travel.y()) < TOUCH_DRAG_THRESHOLD_PX) break;
          m_drag->touchMoved = true;
        }
        applyDrag(pos);
      } else if (m_resize) {
        m_pendingPointer = pos;
        startFrameClock();
      }
      break;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      m_touchActive = false;
      // A lifted finger keeps the last movement not yet shown; a cancelled touch does not.
      if (event->type() == QEvent::TouchEnd && m_pendingPointer) frameTick();
      if (m_drag || m_resize) endGesture();
      m_mouseGuardUntil = now() + TOUCH_MOUSE_GUARD_MS;
      break;
    default:
      break;
  }
  event->accept();
}

bool PageCanvas::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      handleTouch(static_cast<QTouchEvent*>(event));
      return true;
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const QString tip = tooltipAt(help->pos());
      if (tip.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), tip, this);
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

void PageCanvas::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

QString PageCanvas::tooltipAt(QPointF point) const {
  const auto [kind, index] = hitTest(point);
  return itemName(kind, index);
}

QString PageCanvas::itemName(ElementKind kind, int index) const {
  if (kind == ElementKind::Text && (index < 0 || std::size_t(index) >= m_shell.document().textElements.size())) return {};
  if (kind == ElementKind::Qr) return QStringLiteral("QR Code - Drag to move or use arrow keys");
  if (kind == ElementKind::Image) return QStringLiteral("Image - Drag to move or use arrow keys");
  if (kind == ElementKind::Text) {
    return QString::fromStdString(m_shell.document().textElements[std::size_t(index)].text) +
           QStringLiteral(" - Drag to move or use arrow keys");
  }
  return {};
}

void PageCanvas::updateStatusText() {
  const Selection s = m_shell.selection();
  const auto& doc = m_shell.document();
  QString text;
  auto position = [](const document::Position& p) {
    return TextValues{{QStringLiteral("x"), QString::fromStdString(oneDecimal(p.x))},
                      {QStringLiteral("y"), QString::fromStdString(oneDecimal(p.y))}};
  };
  const QString n = QString::number(s.index + 1);
  if (s.kind == ElementKind::Qr) {
    TextValues v = position(doc.qrCodeElements[std::size_t(s.index)].position);
    v.insert(QStringLiteral("n"), n);
    text = lookUp(QStringLiteral("canvas.qrSelected"), v,
                  QStringLiteral("QR code {{n}} selected. Position: X: {{x}}mm, Y: {{y}}mm"));
  } else if (s.kind == ElementKind::Text) {
    const auto& e = doc.textElements[std::size_t(s.index)];
    TextValues v = position(e.position);
    v.insert(QStringLiteral("n"), n);
    v.insert(QStringLiteral("text"), QString::fromStdString(e.text).left(30));
    text = lookUp(QStringLiteral("canvas.textSelected"), v,
                  QStringLiteral("Text element {{n}} selected: \"{{text}}\". Position: X: {{x}}mm, Y: {{y}}mm"));
  } else if (s.kind == ElementKind::Image) {
    TextValues v = position(doc.imageElements[std::size_t(s.index)].position);
    v.insert(QStringLiteral("n"), n);
    text = lookUp(QStringLiteral("canvas.imageSelected"), v,
                  QStringLiteral("Image element {{n}} selected. Position: X: {{x}}mm, Y: {{y}}mm"));
  }
  if (text != m_status) {
    m_status = text;
    emit statusTextChanged(text);
  }
}

QString PageCanvas::statusText() const { return m_status; }

}  // namespace linewright::ui
