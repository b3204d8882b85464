/*
 * Drives the page canvas's input and bookkeeping. Mouse presses and touches start a drag or a
 * corner-handle resize, movements are stored in m_pendingPointer and applied once per display
 * frame by frameTick, and a release or lifted finger flushes the last position and ends the
 * gesture. Every edit goes through the shell (select, move, resize, setDragging/setResizing). The
 * canvas reacts to the shell's signals by resizing to the page, pruning cached pictures of removed
 * elements and repainting only the region that differs from m_shown. Mouse presses and releases
 * arriving while a finger is down, or shortly after one lifts, are ignored.
 */
#include "ui/canvas/widgets/page_canvas.h"

#include "src/geometry/print_geometry.h"
#include "src/core/scripts.h"
#include "src/core/text.h"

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
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/shell.h"

namespace linewright::ui {

namespace {

// What a resize gesture captures at its start, by kind.
ResizeStart resizeStartOf(const document::QRCodeElement& e, const PageLayout&, bool) {
  // A QR code's resize starts from its stored size alone; the ratio flag is unused for QR codes
  // and, below, for text.
  ResizeStart r;
  r.kind = ElementKind::Qr;
  r.initialSize = e.options.size;
  return r;
}
ResizeStart resizeStartOf(const document::TextElement& e, const PageLayout& page, bool) {
  ResizeStart r;
  r.kind = ElementKind::Text;
  // The font size in points becomes mm through POINTS_PER_MM, and multiplying by the zoom (px per
  // mm) gives the glyph height in px at the gesture's start.
  r.initialGlyphHeightPx = e.font_size / document::POINTS_PER_MM * page.zoom();
  return r;
}
ResizeStart resizeStartOf(const document::ImageElement& e, const PageLayout& page, bool ratioLocked) {
  // The ratio a locked resize keeps is the one the page prints: a picture with an unset side is
  // printed in its own proportions, not in those of the 50 mm stand-in box.
  const SizeMm printed = page.imageSize(e);
  return imageResizeStart(printed.width, printed.height, page.zoom(), ratioLocked);
}

// The word "Text" stands in for an empty text, so the element still has an extent to measure and
// hit; for example "a\tb" is shown as "a b".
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

PageCanvas::PageCanvas(Shell& shell, QWidget* parent, Clock* clock)
    : QWidget(parent),
      m_shell(shell),
      m_qrPreviews(new QrPreviewCache(this)),
      m_images(new ImagePreviews(this)),
      m_clock(clock ? *clock : realClock()) {
  // The static's initializer runs only for the first canvas built, so the accessibility factory is
  // installed once per process.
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
  setAccessibleName(lookUp(QStringLiteral("canvas.canvasAria")));
  if (I18n* texts = i18n()) {
    connect(texts, &I18n::languageChanged, this, [this] {
      setAccessibleName(lookUp(QStringLiteral("canvas.canvasAria")));
      updateStatusText();
    });
  }

  m_frameTimer.setTimerType(Qt::PreciseTimer);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A missing screen or a reported rate of 1 Hz or less falls back to 60 Hz. At 60 Hz the interval
  // is round(1000/60) = 17 ms and at 144 Hz it is 7 ms; max keeps it at least 1 ms.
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
    // Each code's box is widened by ELEMENT_PAINT_MARGIN_PX on every side, so painting that
    // reaches just past the box is repainted as well.
    for (int i = 0; i < int(m_shell.document().qrCodeElements.size()); ++i)
      codes += elementRect(ElementKind::Qr, i).toAlignedRect().adjusted(
          -ELEMENT_PAINT_MARGIN_PX, -ELEMENT_PAINT_MARGIN_PX, ELEMENT_PAINT_MARGIN_PX, ELEMENT_PAINT_MARGIN_PX);
    update(codes);
  });
  connect(m_images, &ImagePreviews::pictureReady, this, qOverload<>(&QWidget::update));
  // m_shown is seeded with the starting document, so the first documentChanged diffs against what
  // was first painted.
  m_qrPreviews->update(m_shell.document().qrCodeElements);
  m_shown = m_shell.document();
  updateGeometryForZoom();
}

PageCanvas::~PageCanvas() = default;

qint64 PageCanvas::now() const { return m_clock.nowMs(); }

double PageCanvas::zoom() const { return m_shell.uiState().canvasZoom; }

QSize PageCanvas::sizeHint() const { return PageLayout::canvasSize(zoom(), pageOf(m_shell.document().settings)); }

void PageCanvas::onZoomChanged() { updateGeometryForZoom(); }

void PageCanvas::updateGeometryForZoom() {
  const QSize hint = sizeHint();
  // updateGeometry runs only when the page size really changes, so a ui-state change that keeps
  // the size does not relayout the parent. The repaint happens either way.
  if (minimumSize() != hint) {
    setMinimumSize(hint);
    updateGeometry();
  }
  update();
}

void PageCanvas::onDocumentChanged() {
  updateGeometryForZoom();  // the paper's size may have changed
  const auto& doc = m_shell.document();
  m_qrPreviews->update(doc.qrCodeElements);
  m_images->retain(doc.imageElements);
  // Stale ids are searched for only when the cache holds more entries than there are codes; then
  // every entry whose id matches no element is erased.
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
  // The region must be taken against m_shown before m_shown is replaced; in the other order the
  // document would be compared with itself and nothing repainted.
  const QRegion changed = changedRegion(m_shown, doc);
  m_shown = doc;
  if (!changed.isEmpty()) update(changed);
}

PageLayout PageCanvas::layout() const { return layoutOf(m_shell.document()); }

PageLayout PageCanvas::layoutOf(const document::TemplateDocument& doc) const {
  return PageLayout(doc, zoom(), width(), measures());
}

ElementMeasures PageCanvas::measures() const {
  ElementMeasures m;
  m.textExtent = [](const document::TextElement& e, double em) {
    // Text is measured from its laid-out page font, so the screen box matches the printed one.
    if (const auto layout = pageTextLayout(e.font, e.text.empty() ? std::string("Text") : e.text)) {
      return pageTextExtent(*layout, em);
    }
    // Only when a font file the text needs cannot be read.
    const QFontMetricsF metrics(screenFont(e.font, em));
    return PageTextExtent{metrics.horizontalAdvance(displayText(e.text)), metrics.ascent(), metrics.descent()};
  };
  // The lambda captures the ImagePreviews pointer by value and asks it for a picture's natural
  // size in mm.
  m.naturalImageSize = [images = m_images](const document::ImageElement& e) { return images->naturalSizeMm(e); };
  return m;
}

QRectF PageCanvas::handleRect() const { return layout().handleRect(m_shell.selection()); }

std::pair<ElementKind, int> PageCanvas::hitTest(QPointF point) const {
  // The element being dragged, or an empty Selection when none is, goes to the layout's hit test
  // alongside the current selection.
  const Selection dragged = m_drag ? Selection{m_drag->kind, m_drag->index} : Selection{};
  const Selection hit = layout().hitTest(point, dragged, m_shell.selection());
  return {hit.kind, hit.index};
}

// ---- Gestures ---------------------------------------------------------------------------------

void PageCanvas::select(ElementKind kind, int index) { m_shell.select(m_shell.refAt(kind, index)); }

void PageCanvas::beginDrag(ElementKind kind, int index, QPointF pointer, bool touch) {
  const double z = zoom();
  // A zero, negative, NaN or infinite zoom would make the px-to-mm division meaningless, so no
  // drag starts.
  if (!(z > 0) || !std::isfinite(z)) return;
  const auto& doc = m_shell.document();
  Drag d;
  d.kind = kind;
  d.index = index;
  d.touch = touch;
  d.touchOrigin = pointer;
  d.areaTopLeft = contentRect().topLeft();
  // The start is kept relative to the content corner captured here, and applyDrag subtracts that
  // same captured corner rather than a fresh one.
  d.start = pointer - d.areaTopLeft;
  const bool found = document::visitElement(doc, kind, index, [&](const auto& e) {
    d.initial = {e.position.x, e.position.y};
    if (const auto footprint = moveFootprint(e)) {
      d.width = footprint->width;
      d.height = footprint->height;
    }
  });
  // visitElement reports false when no element of that kind and index exists; then no drag begins.
  // A missing footprint leaves width and height unset for the clamp.
  if (!found) return;
  m_drag = d;
  m_shell.setDragging(true);
  setCursor(Qt::ClosedHandCursor);
  update();
}

void PageCanvas::beginResize(QPointF pointer, bool touch, bool shift) {
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  const Selection s = m_shell.selection();
  const PageLayout page = layout();
  Resize r;
  r.kind = s.kind;
  r.index = s.index;
  r.touch = touch;
  r.start = pointer - page.contentRect().topLeft();
  // A touch resize always keeps the ratio; with the mouse, holding Shift frees it.
  const bool ratioLocked = touch || !shift;
  if (!document::visitElement(m_shell.document(), s.kind, s.index,
                              [&](const auto& e) { r.begin = resizeStartOf(e, page, ratioLocked); }))
    return;
  // The corner opposite the handle (top-left) stays where it is: its distance above the content
  // area's bottom edge, mm.
  const QRectF box = page.elementRect(s.kind, s.index);
  // For example, with the content bottom at y = 500 px, the box top at 300 px and zoom 2, the top
  // lies 100 mm above the bottom edge.
  r.top = (page.contentRect().bottom() - box.top()) / z;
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
  // Pixel travel divided by the zoom gives mm, and y is negated because page y grows upwards. At
  // zoom 2, a pointer 40 px right and 20 px down gives dx = 20 and dy = −10 mm.
  const double dy = -(pointer.y() - d.areaTopLeft.y() - d.start.y()) / z;
  // The target is held within the shell's position bounds using the element's footprint, with the
  // starting position also handed in.
  const Point p = clampDragPosition(m_shell.positionBounds(), {d.initial.x + dx, d.initial.y + dy}, d.width,
                                    d.height, d.initial);
  m_shell.move(m_shell.refAt(d.kind, d.index), p.x, p.y);
}

void PageCanvas::applyResize(QPointF pointer) {
  if (!m_resize) return;
  const double z = zoom();
  if (!(z > 0) || !std::isfinite(z)) return;
  Resize& r = *m_resize;
  const QPointF delta = pointer - contentRect().topLeft() - r.start;
  const ResizeResult result = computeResizeResult(r.begin, delta.x(), delta.y(), r.lock, z);
  // The returned axis lock is stored, so the next step is computed from the lock this one settled
  // on.
  r.lock = result.lock;
  m_shell.resize(m_shell.refAt(r.kind, r.index), {result.qrSize, result.fontSize, result.widthMm, result.heightMm});
  // Runs after the shell has applied the new size, because the resized box is what tells how far
  // its top moved.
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
  // For example, if r.top is 100 mm and the resized top is 92 mm, the shift is 8 and the stored y
  // rises by 8 mm. Shifts under 1e-9 mm are skipped, so no move is sent.
  const double shift = r.top - top;
  if (std::fabs(shift) < 1e-9) return;
  document::Position p;
  if (document::visitElement(doc, r.kind, r.index, [&](const auto& e) { p = e.position; }))
    m_shell.move(m_shell.refAt(r.kind, r.index), p.x, p.y + shift);
}

void PageCanvas::endGesture() {
  m_frameTimer.stop();
  m_pendingPointer.reset();
  // Whether the gesture was a touch must be read before the optionals are reset below.
  const bool wasTouch = (m_drag && m_drag->touch) || (m_resize && m_resize->touch);
  if (m_drag) {
    m_drag.reset();
    m_shell.setDragging(false);
  }
  if (m_resize) {
    m_resize.reset();
    m_shell.setResizing(false);
  }
  // After a touch gesture, mouse input is ignored for TOUCH_MOUSE_GUARD_MS.
  if (wasTouch) m_mouseGuardUntil = now() + TOUCH_MOUSE_GUARD_MS;
  unsetCursor();
  update();
}

void PageCanvas::startFrameClock() {
  if (!m_frameTimer.isActive()) m_frameTimer.start();
}

void PageCanvas::frameTick() {
  if (!m_pendingPointer) return;
  // std::exchange takes the position and clears it at once, so a tick with no newer movement does
  // nothing.
  const QPointF pointer = *std::exchange(m_pendingPointer, std::nullopt);
  if (m_drag) applyDrag(pointer);
  if (m_resize) applyResize(pointer);
}

bool PageCanvas::mouseGuarded() const { return m_touchActive || now() < m_mouseGuardUntil; }

void PageCanvas::mousePressEvent(QMouseEvent* event) {
  // Ignored while a finger is down, during the guard after one, or while a gesture is already
  // running.
  if (mouseGuarded() || m_drag || m_resize) return;
  const QPointF pos = event->position();
  m_lastPointer = pos;
  // The handle is tested before the elements, so a press on a handle overlapping another element
  // resizes rather than drags.
  if (handleRect().contains(pos)) {
    beginResize(pos, false, event->modifiers().testFlag(Qt::ShiftModifier));
    return;
  }
  const auto [kind, index] = hitTest(pos);
  if (kind == ElementKind::None) {
    // The page itself keeps the selection; a click beside the page clears it.
    if (!pageRect().contains(pos)) m_shell.clearSelection();
    return;
  }
  select(kind, index);
  beginDrag(kind, index, pos, false);
}

void PageCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (m_drag || m_resize) {
    // While a finger drives the gesture, mouse movements are dropped.
    if (m_touchActive) return;
    // Only the newest position is kept, so several movements between frames collapse into one
    // apply.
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
      // m_touchActive is set even for multi-finger touches, which start no gesture but still block
      // mouse input.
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
          // For example, with a 10 px threshold, a finger 6 px right and 8 px down (hypot 10) has
          // gone far enough, while 6 and 7 (about 9.2) has not.
          if (std::hypot(travel.x(), travel.y()) < TOUCH_DRAG_THRESHOLD_PX) break;
          m_drag->touchMoved = true;
        }
        // Touch drags are applied at once, while touch resizes go through the frame timer below.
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
      // The guard is set on every touch end, even when no gesture ran.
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
      // Touch events are consumed here and never reach QWidget::event.
      handleTouch(static_cast<QTouchEvent*>(event));
      return true;
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const QString tip = tooltipAt(help->pos());
      // A tooltip request over empty space hides any tip already shown.
      if (tip.isEmpty()) QToolTip::hideText();
      else QToolTip::showText(help->globalPos(), tip, this);
      return true;
    }
    default:
      return QWidget::event(event);
  }
}

void PageCanvas::changeEvent(QEvent* event) {
  // A palette change, for example a switch to a dark theme, repaints the page in the new colours.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

QString PageCanvas::tooltipAt(QPointF point) const {
  const auto [kind, index] = hitTest(point);
  return itemName(kind, index);
}

QString PageCanvas::itemName(ElementKind kind, int index) const {
  // A text index is bounds-checked before textElements is indexed; QR and image names are fixed
  // strings that read nothing from the document.
  if (kind == ElementKind::Text && (index < 0 || std::size_t(index) >= m_shell.document().textElements.size())) return {};
  if (kind == ElementKind::Qr) return lookUp(QStringLiteral("canvas.qrTooltip"));
  if (kind == ElementKind::Image) return lookUp(QStringLiteral("canvas.imageTooltip"));
  if (kind == ElementKind::Text) {
    return lookUp(QStringLiteral("canvas.textTooltip"),
                  {{QStringLiteral("text"),
                    isolate(QString::fromStdString(m_shell.document().textElements[std::size_t(index)].text))}});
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
  // The element number is 1-based: index 0 reads as "1".
  const QString n = QString::number(s.index + 1);
  if (s.kind == ElementKind::Qr) {
    TextValues v = position(doc.qrCodeElements[std::size_t(s.index)].position);
    v.insert(QStringLiteral("n"), n);
    text = lookUp(QStringLiteral("canvas.qrSelected"), v);
  } else if (s.kind == ElementKind::Text) {
    const auto& e = doc.textElements[std::size_t(s.index)];
    TextValues v = position(e.position);
    v.insert(QStringLiteral("n"), n);
    // Only the first 30 characters of the text go into the announcement.
    v.insert(QStringLiteral("text"), isolate(QString::fromStdString(e.text).left(30)));
    text = lookUp(QStringLiteral("canvas.textSelected"), v);
  } else if (s.kind == ElementKind::Image) {
    TextValues v = position(doc.imageElements[std::size_t(s.index)].position);
    v.insert(QStringLiteral("n"), n);
    text = lookUp(QStringLiteral("canvas.imageSelected"), v);
  }
  // The signal fires only when the line differs, so repeated selection or language signals do not
  // re-announce the same text.
  if (text != m_status) {
    m_status = text;
    emit statusTextChanged(text);
  }
}

QString PageCanvas::statusText() const { return m_status; }

}  // namespace linewright::ui
