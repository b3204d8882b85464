/*
 * Implements the sidebar resize bar and the accessibility interface that exposes its width as a
 * value. A press records the pointer's global x and the width at that moment; each move then asks
 * for that start width plus the signed distance moved. Left and Right keys step from the current
 * width instead. Both paths go through apply, which clamps the width, hands it to the resize
 * callback and announces the new value. The accessibility factory is installed once, when the
 * first handle is built, and answers only for objects of this class.
 */
#include "ui/sidebars/widgets/resize_handle.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/shell/ui_state.h"

namespace linewright::ui {

namespace {

// Presents the handle as a separator that also offers Qt's value interface, so assistive tools can
// read the width and its limits.
class HandleAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit HandleAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Separator) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    // Only the value interface is answered here; every other interface type falls back to the
    // widget's defaults.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  // Asks the handle's width callback each time, so the answer is the shell's current width rather
  // than a stored copy.
  QVariant currentValue() const override { return handle()->currentWidth(); }
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return MAX_SIDEBAR_WIDTH_PX; }
  QVariant minimumValue() const override { return MIN_SIDEBAR_WIDTH_PX; }
  // Matches the plain arrow-key step in keyPressEvent.
  QVariant minimumStepSize() const override { return 5; }
  // Qt's state flags have no orientation; the separator's vertical sense is in its description.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) return QStringLiteral("vertical");
    return QAccessibleWidget::text(t);
  }

 private:
  // The factory builds this interface only for ResizeHandle objects, so the cast holds.
  ResizeHandle* handle() const { return static_cast<ResizeHandle*>(widget()); }
};

QAccessibleInterface* handleFactory(const QString& className, QObject* object) {
  // Compares the full meta-object class name, namespace included; any other object gets null,
  // leaving it to Qt's other factories.
  if (className == QLatin1String("linewright::ui::ResizeHandle") && object && object->isWidgetType())
    return new HandleAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

ResizeHandle::ResizeHandle(Side side, std::function<double()> width, std::function<void(double)> resize,
                           const QString& accessibleLabel, QWidget* parent)
    : QWidget(parent), m_side(side), m_width(std::move(width)), m_resize(std::move(resize)) {
  // A function-local static runs the installation once per process, however many handles are
  // built.
  static const bool installed = [] {
    QAccessible::installFactory(handleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  setObjectName(side == Side::Left ? QStringLiteral("leftResizeHandle") : QStringLiteral("rightResizeHandle"));
  // Matches the 12 px width in sizeHint.
  setFixedWidth(12);
  setCursor(Qt::SplitHCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(accessibleLabel);
  setAttribute(Qt::WA_Hover);
}

// Example: a Left handle in a left-to-right layout gives +1, so moving right widens; a
// right-to-left layout flips the sign to -1.
int ResizeHandle::widenDirection() const {
  const int base = m_side == Side::Left ? 1 : -1;
  return isRightToLeft() ? -base : base;
}

// The value event reports the width read back through the callback after the resize, not the width
// that was asked for.
void ResizeHandle::apply(double width) {
  m_resize(std::clamp(width, MIN_SIDEBAR_WIDTH_PX, MAX_SIDEBAR_WIDTH_PX));
  QAccessibleValueChangeEvent event(this, m_width());
  QAccessible::updateAccessibility(&event);
  update();
}

void ResizeHandle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The sidebar's 1 px border on the side that faces the canvas.
  const bool borderOnRight = (m_side == Side::Right) == isRightToLeft();
  p.fillRect(QRect(borderOnRight ? width() - 1 : 0, 0, 1, height()), palette().color(QPalette::Mid));
  const QColor accent(0x7c, 0x3a, 0xed);
  // While hovered, dragged or focused the bar takes the accent colour; otherwise it takes the Mid
  // palette colour at 35% opacity.
  QColor bar = m_hover || m_held || hasFocus() ? accent : palette().color(QPalette::Mid);
  if (!(m_hover || m_held || hasFocus())) bar.setAlphaF(0.35);
  // A 4 px bar, centred: at the fixed 12 px width it starts at x = 4.
  p.fillRect(QRectF((width() - 4) / 2.0, 0, 4, height()), bar);
}

void ResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_held = true;
  // Global coordinates keep the measured distance right even though the handle itself moves as the
  // sidebar changes width.
  m_pressX = event->globalPosition().x();
  m_pressWidth = m_width();
  // The override cursor keeps the split cursor while the pointer strays off the handle during a
  // drag; mouseReleaseEvent restores it.
  QApplication::setOverrideCursor(Qt::SplitHCursor);
  update();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!m_held) return;
  // Example: press at x = 300 with width 250 on a Left handle in left-to-right, then move to x =
  // 340: apply(250 + 1 * 40) asks for 290.
  apply(m_pressWidth + widenDirection() * (event->globalPosition().x() - m_pressX));
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent*) {
  if (!m_held) return;
  m_held = false;
  QApplication::restoreOverrideCursor();
  update();
}

void ResizeHandle::keyPressEvent(QKeyEvent* event) {
  // Other keys go to QWidget's handler, which passes them on to the parent.
  if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
    QWidget::keyPressEvent(event);
    return;
  }
  const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 5;
  const int towardsRight = event->key() == Qt::Key_Right ? 1 : -1;
  // Example: Right on a Left handle in left-to-right with width 250 asks for 255, or 260 with
  // Shift; Left asks for 245.
  apply(m_width() + towardsRight * widenDirection() * step);
}

void ResizeHandle::enterEvent(QEnterEvent*) {
  m_hover = true;
  update();
}

void ResizeHandle::leaveEvent(QEvent*) {
  m_hover = false;
  update();
}

}  // namespace linewright::ui
