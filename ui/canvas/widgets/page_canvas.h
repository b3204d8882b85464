#pragma once
// The page at the current zoom: paper, content area, ruled lines, watermark and every element,
// with selection, hover, dragging (mouse and touch), resizing by the corner handle, tooltips and
// the screen-reader status line. It never edits the document: every change goes to the shell.

#include <QElapsedTimer>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "document/template_document.h"
#include "ui/canvas/canvas_geometry.h"

class QTouchEvent;

namespace linewright::ui {

class Shell;
class QrPreviewCache;
class ImagePreviews;

class PageCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit PageCanvas(Shell& shell, QWidget* parent = nullptr);
  ~PageCanvas() override;

  // The zoom in use: the shell's, held to 0.5..4.
  double zoom() const;
  // On-screen rectangles in this widget's coordinates.
  QRectF pageRect() const;
  QRectF contentRect() const;
  QRectF elementRect(ElementKind kind, int index) const;
  // The start of a text element's printed baseline in widget px, for the content area `area`.
  static QPointF textBaselineAt(const document::TextElement& e, const QRectF& area, double zoom);
  // The size an image element is shown and printed at, mm (the 50 mm stand-in for an unset side
  // until its picture is decoded).
  SizeMm shownImageSize(const document::TemplateDocument& doc, const document::ImageElement& e) const;
  // Where element `index` of `kind` in `doc` lies on the canvas (widget px); null when absent.
  QRectF elementRectIn(const document::TemplateDocument& doc, ElementKind kind, int index) const;
  // The part of the canvas that changes from `before` to `after`: each changed element's old and
  // new places, or the whole canvas when the page settings, the watermark or an element count
  // changes.
  QRegion changedRegion(const document::TemplateDocument& before, const document::TemplateDocument& after) const;
  // The grab square of the selected element's handle; empty when nothing is selected.
  QRectF handleRect() const;

  // One display frame: applies the latest remembered pointer position of a running gesture.
  // Driven by the frame timer; tests call it directly.
  void frameTick();
  bool frameClockRunning() const { return m_frameTimer.isActive(); }
  // Milliseconds now, for the touch guard; tests replace it.
  void setClockForTesting(std::function<qint64()> clock) { m_clock = std::move(clock); }

  QrPreviewCache& qrPreviews() const { return *m_qrPreviews; }
  ImagePreviews& imagePreviews() const { return *m_images; }
  // The line a screen reader announces for the selection ("QR code 1 selected. Position: ...").
  QString statusText() const;
  // The element under `point` (widget coordinates), topmost first; kind None when there is none.
  std::pair<ElementKind, int> hitTest(QPointF point) const;
  QSize sizeHint() const override;
  Shell& shell() const { return m_shell; }
  // What a screen reader calls element `index` of `kind` (its hover text).
  QString itemName(ElementKind kind, int index) const;

 signals:
  void statusTextChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Drag {
    ElementKind kind = ElementKind::None;
    int index = -1;
    QPointF start;  // pointer, relative to the content area's top-left
    Point initial;  // mm
    std::optional<double> width, height;  // footprint, mm
    QPointF areaTopLeft;  // captured once
    bool touch = false;
    bool touchMoved = false;  // past the 10 px threshold
    QPointF touchOrigin;
  };
  struct Resize {
    ElementKind kind = ElementKind::None;
    int index = -1;
    QPointF start;  // pointer, relative to the content area's top-left
    ResizeStart begin;
    AxisLock lock = AxisLock::None;
    bool touch = false;
    double top = 0;  // the box's top edge at the start, mm above the content area's bottom edge
  };
  // After a resize step: moves the element so its box's top-left corner is where it started.
  void keepTopLeft(const Resize& r);

  void onDocumentChanged();
  void onZoomChanged();
  void updateGeometryForZoom();
  void beginDrag(ElementKind kind, int index, QPointF pointer, bool touch);
  void beginResize(QPointF pointer, bool touch, bool shift);
  void applyDrag(QPointF pointer);
  void applyResize(QPointF pointer);
  void endGesture();
  void handleTouch(QTouchEvent* event);
  bool mouseGuarded() const;
  void startFrameClock();
  void select(ElementKind kind, int index);
  void updateHover(QPointF point);
  void updateStatusText();
  QString tooltipAt(QPointF point) const;
  qint64 now() const;

  void paintBackdrop(class QPainter& p, const QRect& rect);
  void paintPaper(QPainter& p) const;
  void paintLines(QPainter& p) const;
  void paintWatermark(QPainter& p) const;
  void paintElement(QPainter& p, ElementKind kind, int index);
  void paintQr(QPainter& p, int index);
  void paintText(QPainter& p, int index) const;
  void paintImage(QPainter& p, int index);
  void paintHandle(QPainter& p) const;
  bool darkTheme() const;

  Shell& m_shell;
  QrPreviewCache* m_qrPreviews;
  ImagePreviews* m_images;
  std::optional<Drag> m_drag;
  std::optional<Resize> m_resize;
  std::optional<QPointF> m_pendingPointer;
  QPointF m_lastPointer;  // the mouse position a gesture last heard of
  QTimer m_frameTimer;
  std::pair<ElementKind, int> m_hover{ElementKind::None, -1};
  bool m_touchActive = false;
  qint64 m_mouseGuardUntil = 0;
  QElapsedTimer m_elapsed;
  std::function<qint64()> m_clock;
  QString m_status;
  struct ScaledPreview {
    qint64 source = 0;  // QImage::cacheKey of the preview
    QSize size;
    QPixmap pixmap;
  };
  std::unordered_map<std::string, ScaledPreview> m_scaledQr;  // by element id
  // Each text's filled outline, drawn once per look and copied on whole pixels after that.
  struct TextPicture {
    QString shape;         // text, font and em size the outline was laid out for
    QPainterPath outline;  // the laid-out glyphs, baseline start at (0, 0), widget px
    QString key;           // colour, pixel ratio and the baseline's fraction the picture was drawn for
    QPixmap pixmap;
    QPointF offset;  // the picture's corner from the whole-pixel part of the baseline start
  };
  mutable std::unordered_map<std::string, TextPicture> m_textPictures;  // by element id
  document::TemplateDocument m_shown;  // the document as last asked to be painted
  mutable QPixmap m_watermark;
  mutable QPointF m_watermarkOffset;
  mutable QString m_watermarkKey;
  mutable QPixmap m_shadow;
  mutable QSize m_shadowFor;
  // Everything under the elements (surround, paper, content area, lines) as one opaque picture,
  // so a repaint copies it instead of filling and blending the page again.
  struct BackdropKey {
    QSize size;
    qreal dpr = 0;
    bool dark = false;
    double zoom = 0;
    document::TemplateSettings settings;
    bool operator==(const BackdropKey&) const = default;
  };
  std::optional<BackdropKey> m_backdropKey;
  QPixmap m_backdrop;
};

}  // namespace linewright::ui
