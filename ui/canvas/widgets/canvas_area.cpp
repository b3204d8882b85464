/*
 * Builds the area around the page canvas: a header with two sidebar toggles, a title and
 * ZoomControls, then a scroll area holding the PageCanvas, then a tiny label that passes the
 * canvas's status text to screen readers. ZoomControls keeps a slider, counted in tenths of zoom,
 * in step with the shell's ui state in both directions: slider moves dispatch setCanvasZoom, and
 * state changes set the slider under a signal blocker. CanvasArea hides the scale readout and then
 * the title when the header is too narrow, swaps the toggle pictures when the layout direction
 * changes, and turns Ctrl+wheel over the canvas into zoom steps that keep the page point under the
 * pointer in place.
 */
#include "ui/canvas/widgets/canvas_area.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QPixmap>
#include <QIcon>
#include <QPainter>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>
#include <cstdlib>

#include "ui/canvas/widgets/page_canvas.h"
#include "ui/i18n/bidi_text.h"
#include "ui/i18n/i18n.h"
#include "ui/i18n/widgets/language_layout.h"
#include "ui/shell/shell.h"
#include "ui/theme/measures.h"

namespace linewright::ui {

namespace {

// A window outline with the sidebar's side filled: the picture on the buttons that show and hide
// a sidebar. One purple that reads on the light and the dark canvas header.
QIcon sidebarIcon(bool left) {
  // The pixmap is 40×32 device pixels shown as 20×16 logical, the size the toggles set with
  // setIconSize.
  const qreal ratio = 2;  // drawn at twice the size for fractional and double scales
  QPixmap picture(QSize(20, 16) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink(0x8b, 0x5c, 0xf6);
  painter.setPen(QPen(ink, 1.5));
  // Inset by one unit so the 1.5-wide outline stays inside the 20×16 picture.
  painter.drawRoundedRect(QRectF(1, 1, 18, 14), 2.5, 2.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  // A 6-wide filled strip marks the sidebar's side: the left edge or the right edge.
  painter.drawRect(left ? QRectF(1, 1, 6, 14) : QRectF(13, 1, 6, 14));
  painter.end();
  return QIcon(picture);
}

}  // namespace

ZoomControls::ZoomControls(Shell& shell, I18n& i18n, QWidget* parent) : QWidget(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("zoomControls"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(measures::spacing(2));
  m_label = new QLabel(this);
  m_label->setObjectName(QStringLiteral("zoomLabel"));
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QStringLiteral("zoomSlider"));
  m_slider->setProperty("role", QStringLiteral("zoomSlider"));
  // The slider value is the zoom times ten, so a single step is 0.1 px per mm and a page step 0.5.
  m_slider->setRange(int(MIN_ZOOM * 10), int(MAX_ZOOM * 10));
  m_slider->setSingleStep(1);
  m_slider->setPageStep(5);
  m_slider->setMinimumWidth(120);
  // Kept left-to-right so dragging right always zooms in, whatever the language's direction.
  m_slider->setLayoutDirection(Qt::LeftToRight);
  m_reset = new QPushButton(this);
  m_reset->setObjectName(QStringLiteral("zoomReset"));
  m_scale = new QLabel(this);
  m_scale->setObjectName(QStringLiteral("zoomScale"));
  m_scale->setProperty("role", QStringLiteral("note"));
  row->addWidget(m_label);
  row->addWidget(m_slider, 1);
  row->addWidget(m_reset);
  row->addWidget(m_scale);
  connect(m_slider, &QSlider::valueChanged, this, [this](int tenths) {
    const double z = tenths / 10.0;
    // With the state at 1.0 and the slider at 10, z equals the clamped zoom and nothing is
    // dispatched; only a real change reaches the shell.
    if (std::abs(z - clampZoom(m_shell.uiState().canvasZoom)) > 1e-9) m_shell.dispatch(UiAction::setCanvasZoom(z));
  });
  connect(m_reset, &QPushButton::clicked, &m_shell, &Shell::zoomReset);
  connect(&m_shell, &Shell::uiStateChanged, this, &ZoomControls::refresh);
  connect(&m_i18n, &I18n::languageChanged, this, &ZoomControls::retranslate);
  retranslate();
}

void ZoomControls::retranslate() {
  m_slider->setAccessibleName(m_i18n.t(QStringLiteral("canvas.zoom")));
  m_reset->setText(m_i18n.t(QStringLiteral("canvas.zoomReset")));
  m_reset->setToolTip(m_i18n.t(QStringLiteral("canvas.zoomResetTooltip"),
                               {{QStringLiteral("zoom"), quantity(QStringLiteral("units.percent"),
                                                                  QString::number(std::lround(DEFAULT_ZOOM * 100)), &m_i18n)}}));
  m_reset->setAccessibleName(m_reset->toolTip());
  // Ending in refresh makes the zoom label and scale readout follow the new language.
  refresh();
}

void ZoomControls::refresh() {
  const double z = clampZoom(m_shell.uiState().canvasZoom);
  m_label->setText(m_i18n.t(QStringLiteral("canvas.zoomLabel"),
                            {{QStringLiteral("zoom"), quantity(QStringLiteral("units.percent"),
                                                               QString::number(std::lround(z * 100)), &m_i18n)}}));
  // Without the blocker, setValue would emit valueChanged and dispatch the rounded value: a zoom
  // of 1.26 shows as 13 and would snap the state to 1.3.
  const QSignalBlocker block(m_slider);
  m_slider->setValue(int(std::lround(z * 10)));
  m_slider->setAccessibleDescription(m_label->text());
  // Reads as one millimetre equals z pixels with one decimal, so a zoom of 3 shows 3.0.
  m_scale->setText(quantity(QStringLiteral("units.millimetres"), QStringLiteral("1"), &m_i18n) + QStringLiteral(" = ") +
                   quantity(QStringLiteral("units.pixels"), QString::number(z, 'f', 1), &m_i18n));
}

CanvasArea::CanvasArea(Shell& shell, I18n& i18n, QWidget* parent, Clock* clock)
    : QFrame(parent), m_shell(shell), m_i18n(i18n) {
  setObjectName(QStringLiteral("canvasArea"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QFrame(this);
  m_header = header;
  header->setObjectName(QStringLiteral("canvasHeader"));
  header->setProperty("role", QStringLiteral("canvasHeader"));
  auto* headerRow = new QHBoxLayout(header);
  headerRow->setContentsMargins(measures::CANVAS_HEADER_PADDING_X, measures::CANVAS_HEADER_PADDING_Y,
                                measures::CANVAS_HEADER_PADDING_X, measures::CANVAS_HEADER_PADDING_Y);
  m_title = new QLabel(header);
  m_title->setObjectName(QStringLiteral("canvasTitle"));
  m_title->setProperty("role", QStringLiteral("canvasHeading"));
  m_zoom = new ZoomControls(shell, i18n, header);
  auto makeToggle = [header](const char* name) {
    auto* toggle = new QToolButton(header);
    toggle->setObjectName(QString::fromLatin1(name));
    toggle->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Matches the 20×16 logical size that sidebarIcon draws.
    toggle->setIconSize(QSize(20, 16));
    toggle->setProperty("role", QStringLiteral("sidebarToggle"));
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setCursor(Qt::PointingHandCursor);
    return toggle;
  };
  m_leftToggle = makeToggle("leftSidebarToggle");
  m_rightToggle = makeToggle("rightSidebarToggle");
  headerRow->addWidget(m_leftToggle);
  headerRow->addWidget(m_title);
  headerRow->addStretch(1);
  headerRow->addWidget(m_zoom, 0);
  headerRow->addWidget(m_rightToggle);
  showToggleIcons();
  column->addWidget(header);

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("canvasScroll"));
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setFocusPolicy(Qt::NoFocus);  // the canvas inside takes focus
  m_scroll->setWidgetResizable(true);
  // Left-to-right in every language, so horizontal scroll values grow rightwards, as zoomAtPointer
  // assumes when it sets them from page coordinates.
  m_scroll->setLayoutDirection(Qt::LeftToRight);
  m_canvas = new PageCanvas(shell, m_scroll, clock);
  m_scroll->setWidget(m_canvas);
  // The filter sees the canvas's wheel events before the canvas and the scroll area do, so
  // Ctrl+wheel can be taken for zoom.
  m_canvas->installEventFilter(this);
  keepLeftToRight(m_scroll);
  column->addWidget(m_scroll, 1);

  // The selection line for screen readers: announced, not shown.
  auto* status = new QLabel(this);
  status->setObjectName(QStringLiteral("canvasStatus"));
  // Kept at most 1×1 px instead of being hidden, so the label stays shown while taking no visible
  // room.
  status->setMaximumSize(1, 1);
  status->setAccessibleName(QString());
  column->addWidget(status);
  connect(m_canvas, &PageCanvas::statusTextChanged, status, [status](const QString& text) {
    status->setText(text);
    status->setAccessibleName(text);
    // A NameChanged event makes clients notice the new name and announce it.
    QAccessibleEvent event(status, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  });

  connect(&m_i18n, &I18n::languageChanged, this, &CanvasArea::retranslate);
  retranslate();
}

void CanvasArea::retranslate() {
  m_title->setText(m_i18n.t(QStringLiteral("templatePreview.title")));
  // Named after the sidebar each one shows; a screen reader adds whether it is pressed (shown).
  m_leftToggle->setText(m_i18n.t(QStringLiteral("sidebar.elements")));
  m_rightToggle->setText(m_i18n.t(QStringLiteral("propertiesPanel.properties")));
  // The toggles show only an icon, so the translated text serves as their accessible name and
  // tooltip.
  for (QToolButton* toggle : {m_leftToggle, m_rightToggle}) {
    toggle->setAccessibleName(toggle->text());
    toggle->setToolTip(toggle->text());
  }
  // Widths depend on the translated texts, so the header fit is worked out again.
  fitHeader();
}

void CanvasArea::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) showToggleIcons();
}

void CanvasArea::showToggleIcons() {
  // The elements sidebar is on the start side: the left, or the right in right-to-left languages.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // In a left-to-right layout the first toggle's picture fills the left side; in right-to-left the
  // two pictures swap.
  m_leftToggle->setIcon(sidebarIcon(!rtl));
  m_rightToggle->setIcon(sidebarIcon(rtl));
}

void CanvasArea::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  fitHeader();
}

void CanvasArea::fitHeader() {
  const QMargins margins = m_header->layout()->contentsMargins();
  // A negative spacing means the layout has none set; 6 px is assumed then.
  const int gap = m_header->layout()->spacing() >= 0 ? m_header->layout()->spacing() : 6;
  const int room = width() - margins.left() - margins.right();
  QLabel* scale = m_zoom->scaleReadout();
  const int fixed = m_leftToggle->sizeHint().width() + m_rightToggle->sizeHint().width() + 3 * gap;
  const int zoomWithoutScale = m_zoom->label()->sizeHint().width() + m_zoom->slider()->minimumWidth() +
                               m_zoom->resetButton()->sizeHint().width() + 3 * gap;
  const int scaleWidth = scale->sizeHint().width() + gap;
  const int titleWidth = m_title->sizeHint().width() + gap;
  // With 600 px of room, toggles 80, zoom 300, scale 120 and title 150: 500 fits, so the scale
  // shows, but 650 does not, so the title hides; below 500 both hide, the title always going
  // first.
  const bool showScale = fixed + zoomWithoutScale + scaleWidth <= room;
  const bool showTitle = showScale && fixed + zoomWithoutScale + scaleWidth + titleWidth <= room;
  // isHidden() equal to the wanted visibility means the current state differs, so setVisible is
  // called only on a change.
  if (scale->isHidden() == showScale) scale->setVisible(showScale);
  if (m_title->isHidden() == showTitle) m_title->setVisible(showTitle);
}

bool CanvasArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_canvas && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Only Ctrl+wheel zooms; a plain wheel passes on and scrolls.
    if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
      zoomAtPointer(wheel);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void CanvasArea::zoomAtPointer(QWheelEvent* wheel) {
  // A notch is 120 in angle units; smaller deltas from fine-grained wheels add up, so three deltas
  // of 50 make one step with 30 left, and -130 makes -1 with -10 left.
  m_wheelAngle += wheel->angleDelta().y();
  const int steps = m_wheelAngle / 120;
  if (steps == 0) return;
  m_wheelAngle -= steps * 120;
  const double before = m_shell.uiState().canvasZoom;
  // The point under the pointer, in page millimetres at the old zoom, and where the pointer is in
  // the visible part.
  const QPointF pointer = wheel->position();
  const QRectF page = m_canvas->pageRect();
  // The page point in millimetres is the pointer's offset from the page's corner divided by the
  // old zoom.
  const QPointF onPage((pointer.x() - page.left()) / before, (pointer.y() - page.top()) / before);
  // The pointer's place in the visible part, which must stay the same across the zoom.
  const QPoint inViewport = m_canvas->mapTo(m_scroll->viewport(), pointer.toPoint());
  // One shell zoom step per whole notch, in the wheel's direction.
  for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? m_shell.zoomIn() : m_shell.zoomOut();
  const double after = m_shell.uiState().canvasZoom;
  // At a zoom limit the steps change nothing, so the scroll position is left alone.
  if (after == before) return;
  // The canvas takes its new size when its layout runs; then the same page point goes back under
  // the pointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QRectF newPage = m_canvas->pageRect();
  const QPointF target(newPage.left() + onPage.x() * after, newPage.top() + onPage.y() * after);
  // Subtracting the pointer's viewport offset puts the target under it: a page point 40 mm in at
  // zoom 3 lies 120 px past the page's left edge, and with the pointer 100 px into the viewport
  // the bar goes to that position minus 100; the scroll bar clamps values outside its range.
  m_scroll->horizontalScrollBar()->setValue(int(std::lround(target.x() - inViewport.x())));
  m_scroll->verticalScrollBar()->setValue(int(std::lround(target.y() - inViewport.y())));
}

}  // namespace linewright::ui
